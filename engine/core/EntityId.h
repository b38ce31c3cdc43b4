#pragma once
// The identity of an entity: a slot in the world and the generation of that slot. A slot is
// reused after its entity is destroyed, with the generation raised, so an old id never finds
// the newcomer.

#include <cstdint>

namespace engine {

struct EntityId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a live entity

    bool Empty() const { return generation == 0; }
    uint64_t Packed() const { return (static_cast<uint64_t>(generation) << 32) | index; }
    static EntityId Unpack(uint64_t packed) {
        return {static_cast<uint32_t>(packed & 0xffffffffu), static_cast<uint32_t>(packed >> 32)};
    }
    friend bool operator==(EntityId, EntityId) = default;
};

} // namespace engine
