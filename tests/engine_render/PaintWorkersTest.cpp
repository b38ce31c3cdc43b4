#include "engine/render/PaintWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using engine::PaintWorkers;

// Runs inside runs (groups, their pictures, the pictures' bands) all finish, each task once,
// however many more tasks there are than threads.
TEST(PaintWorkersTest, NestedRunsRunEveryTaskOnce) {
    constexpr size_t kOuter = 8, kInner = 40;
    std::vector<std::atomic<int>> ran(kOuter * kInner);
    PaintWorkers::Run(kOuter, [&](size_t outer) {
        PaintWorkers::Run(kInner, [&](size_t inner) { ++ran[outer * kInner + inner]; });
    });
    for (size_t i = 0; i < ran.size(); ++i)
        EXPECT_EQ(ran[i].load(), 1) << i;
}

// A task that fails does not stop the others; the failure reaches the caller once all are done.
TEST(PaintWorkersTest, AFailureArrivesAfterEveryTaskRan) {
    std::atomic<int> ran{0};
    EXPECT_THROW(PaintWorkers::Run(50,
                                   [&](size_t i) {
                                       ++ran;
                                       if (i == 3) throw std::runtime_error("no paint");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 50);
}
