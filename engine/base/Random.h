#pragma once
// The one random source of the game. Both ends of a range are included, for integers and for
// reals alike. Seed it for repeatable runs (tests, bots, the headless runner's --seed).

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // An integer from a to b, both included; the ends may come in either order.
    static int Range(int a, int b);
    // A real in [a, b], both ends included; the ends may come in either order.
    static float Range(float a, float b);
    // A real in [0, 1].
    static float Value();
};

} // namespace engine
