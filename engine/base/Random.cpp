#include "engine/base/Random.h"

#include <utility>

namespace engine {

namespace {
RandomStream& Source() {
    static RandomStream source;
    return source;
}
} // namespace

uint64_t RandomStream::Below(uint64_t span) {
    // Draws that fall in the last, incomplete run of `span` numbers are drawn again, so no
    // number is more likely than another.
    const uint64_t limit = ~uint64_t{0} - (~uint64_t{0} % span + 1) % span;
    uint64_t draw = source_();
    while (draw > limit) {
        draw = source_();
    }
    return draw % span;
}

int RandomStream::Range(int a, int b) {
    if (a > b) {
        std::swap(a, b);
    }
    const uint64_t span = static_cast<uint64_t>(int64_t{b} - int64_t{a}) + 1;
    return static_cast<int>(int64_t{a} + static_cast<int64_t>(Below(span)));
}

float RandomStream::Value() {
    // 2^24 + 1 evenly spaced steps, so both 0 and 1 can come out.
    constexpr uint64_t steps = uint64_t{1} << 24;
    return static_cast<float>(static_cast<double>(Below(steps + 1)) / static_cast<double>(steps));
}

float RandomStream::Range(float a, float b) {
    if (a > b) {
        std::swap(a, b);
    }
    float value = a + (b - a) * Value();
    return value > b ? b : value;
}

void Random::Seed(uint64_t seed) {
    Source().Seed(seed);
}

int Random::Range(int a, int b) {
    return Source().Range(a, b);
}

float Random::Value() {
    return Source().Value();
}

float Random::Range(float a, float b) {
    return Source().Range(a, b);
}

} // namespace engine
