// The random source draws the same numbers from a seed under every compiler and standard
// library: its ranges are its own arithmetic on the generator's raw output, which the standard
// fixes. The numbers below were drawn once and must never change (replays depend on them).

#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(RandomTest, ASeedGivesTheSameDrawsEverywhere) {
    engine::RandomStream r(1);
    for (int expected : {28, 62, 30, 46}) {
        EXPECT_EQ(r.Range(0, 99), expected);
    }
    for (float expected : {0.528535843f, 0.818342149f, 0.14875257f}) {
        EXPECT_FLOAT_EQ(r.Value(), expected);
    }
    EXPECT_EQ(r.Range(INT_MIN, INT_MAX), -1678685431);

    // The process's source is such a stream.
    engine::Random::Seed(1);
    EXPECT_EQ(engine::Random::Range(0, 99), 28);
}

TEST(RandomTest, RangesIncludeBothEndsInEitherOrder) {
    engine::RandomStream r(7);
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
        const int n = r.Range(3, -2);
        ASSERT_GE(n, -2);
        ASSERT_LE(n, 3);
        low = low || n == -2;
        high = high || n == 3;
        const float f = r.Range(1.5f, -1.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(r.Range(-3, -3), -3);
    EXPECT_EQ(r.Range(2.5f, 2.5f), 2.5f);
}

} // namespace
