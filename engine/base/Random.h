#pragma once
// The one random source of the game, and streams of their own for what must not draw from it
// (a service whose answers come at times of its own). Both ends of a range are included, for
// integers and for reals alike. Seed it for repeatable runs (tests, bots, the headless runner's
// --seed, replays).
//
// The generator is the standard's 64-bit Mersenne Twister, whose raw output the standard fixes;
// ranges are cut from that output by this class's own arithmetic, never by the standard
// library's distributions, whose draws differ between libraries. So a seed gives the same run
// under every compiler and library.

#include <cstdint>
#include <random>

namespace engine {

class RandomStream {
public:
    static constexpr uint64_t kDefaultSeed = 0x43726f6d61ULL;

    explicit RandomStream(uint64_t seed = kDefaultSeed) : source_(seed) {}
    void Seed(uint64_t seed) { source_.seed(seed); }
    // An integer from a to b, both included; the ends may come in either order.
    int Range(int a, int b);
    // A real in [a, b], both ends included; the ends may come in either order.
    float Range(float a, float b);
    // A real in [0, 1].
    float Value();

private:
    // A whole number from 0 to span - 1 (span from 1 to 2^64 - 1), every one as likely.
    uint64_t Below(uint64_t span);

    std::mt19937_64 source_;
};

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
