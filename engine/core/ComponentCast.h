#pragma once
// A component as one of its classes, as dynamic_cast gives it, remembered by the component's own
// class: the same class always casts alike, while the standard cast compares class names as text
// on every miss, and the frame asks entities for their components thousands of times. Each
// thread keeps its own memory, so nothing is shared between threads.
//
// The memory is a small table with one place per class, found from the address of the class's
// type information, in front of the full list: a lookup is one comparison most of the time, and
// two classes that want the same place only send each other to the list.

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
    struct Place {
        const std::type_info* type; // null while free
        std::ptrdiff_t offset;      // of its T within it, or kNotA
    };
    constexpr int kPlaceBits = 6;
    // Plain zeroed memory, so a thread reads it without first making it.
    thread_local Place places[1 << kPlaceBits];
    // (the component's class, the offset of its T within it, or kNotA)
    thread_local std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> known;
    const std::type_info* type = &typeid(*component);
    // The address mixed, so that neighbouring type information spreads over the table.
    const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(type)) * 0x9e3779b97f4a7c15ULL;
    Place& place = places[mixed >> (64 - kPlaceBits)];
    std::ptrdiff_t offset = kNotA;
    if (place.type == type) {
        offset = place.offset;
    } else {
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
            offset = cast ? reinterpret_cast<const char*>(cast) -
                                reinterpret_cast<const char*>(component)
                          : kNotA;
            known.emplace_back(type, offset);
        }
        place = {type, offset};
    }
    if (offset == kNotA) {
        return nullptr;
    }
    return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offset);
}

} // namespace engine
