#include "engine/base/Random.h"

#include <random>
#include <utility>

namespace engine {

namespace {
std::mt19937_64& Source() {
    static std::mt19937_64 source(0x43726f6d61ULL);
    return source;
}
} // namespace

void Random::Seed(uint64_t seed) {
    Source().seed(seed);
}

int Random::Range(int a, int b) {
    if (a > b) {
        std::swap(a, b);
    }
    std::uniform_int_distribution<int> pick(a, b);
    return pick(Source());
}

float Random::Value() {
    // 2^24 + 1 evenly spaced steps, so both 0 and 1 can come out.
    constexpr uint64_t steps = 1u << 24;
    std::uniform_int_distribution<uint64_t> pick(0, steps);
    return static_cast<float>(static_cast<double>(pick(Source())) / static_cast<double>(steps));
}

float Random::Range(float a, float b) {
    if (a > b) {
        std::swap(a, b);
    }
    float value = a + (b - a) * Value();
    return value > b ? b : value;
}

} // namespace engine
