#pragma once
// A 64-bit hash of the simulation's state, equal between a run and its replay and different as
// soon as they part: over every live entity in the world's order (its name, whether it is active,
// its local position and rotation, its body's velocity) and the declared fields of each of its
// behaviours in their declared order. Reals are hashed by their bits (with -0 as 0 and every NaN
// alike), so the smallest difference shows. Drawing, sounds and the journals are left out.

#include <cstdint>
#include <string>

namespace engine {

class World;

class StateHash {
public:
    static uint64_t Of(const World& world);
    // 16 lowercase hex digits.
    static std::string Hex(uint64_t hash);
};

} // namespace engine
