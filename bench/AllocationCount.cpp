/*
 * Replaces the global operator new and delete, so plain and array allocations pass through Take,
 * which counts each request before calling malloc.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> made{0};

void* Take(std::size_t size) {
    made.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for failure, so an empty request takes one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

} // namespace

uint64_t allocation_count::Made() {
    return made.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return Take(size);
}
void* operator new[](std::size_t size) {
    return Take(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
