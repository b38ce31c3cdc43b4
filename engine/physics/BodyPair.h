#pragma once
// Two bodies of a physics world named by their slots, as the world records a contact between
// them before it turns the slots into owners.

#include <cstdint>

namespace engine {

struct BodyPair {
    uint32_t slotA;
    uint32_t slotB;

    friend constexpr bool operator==(BodyPair, BodyPair) = default;
};

} // namespace engine
