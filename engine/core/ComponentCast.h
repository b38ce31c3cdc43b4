#pragma once
// A component as one of its classes, as dynamic_cast gives it, remembered by the component's own
// class: the same class always casts alike, while the standard cast compares class names as text
// on every miss, and the frame asks entities for their components thousands of times. Each
// thread keeps its own memory, so nothing is shared between threads.

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

template <class T, class From> T* ComponentCast(From* component) {
    if (!component) {
        return nullptr;
    }
    constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    // (the component's class, the offset of its T within it, or kNotA)
    thread_local std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> known;
    const std::type_info* type = &typeid(*component);
    std::ptrdiff_t offset = kNotA;
    bool found = false;
    for (const auto& [knownType, knownOffset] : known) {
        if (knownType == type) {
            offset = knownOffset;
            found = true;
            break;
        }
    }
    if (!found) {
        T* cast = dynamic_cast<T*>(component);
        offset =
            cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(component)
                 : kNotA;
        known.emplace_back(type, offset);
    }
    if (offset == kNotA) {
        return nullptr;
    }
    return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offset);
}

} // namespace engine
