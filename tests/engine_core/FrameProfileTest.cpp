// The frame profile: one sample per phase per frame, summed within the frame, and the mean,
// median, 99th percentile and worst of each phase over the frames.

#include "engine/core/FrameProfile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using engine::FrameProfile;

namespace {

// The mean, p50, p99 and max figures printed on a phase's line.
std::vector<double> Figures(const std::string& report, const std::string& phase) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  " + phase + " ", 0) == 0) {
            std::istringstream numbers(line.substr(2 + phase.size()));
            std::vector<double> figures(4);
            numbers >> figures[0] >> figures[1] >> figures[2] >> figures[3];
            return figures;
        }
    }
    return {};
}

TEST(FrameProfileTest, PhasesSumWithinAFrameAndReportMeanMedianAndTail) {
    FrameProfile profile;
    // Frames of 1 to 100 ms of physics, each in two halves; one tick of 5 ms in the first only.
    for (int frame = 1; frame <= 100; ++frame) {
        profile.BeginFrame();
        profile.Add(FrameProfile::Physics, frame * 0.0005);
        profile.Add(FrameProfile::Physics, frame * 0.0005);
        if (frame == 1) {
            profile.Add(FrameProfile::Ticks, 0.005);
        }
        profile.EndFrame();
    }
    EXPECT_EQ(profile.Frames(), 100u);
    const std::string report = profile.Report();
    const std::vector<double> physics = Figures(report, "physics");
    ASSERT_EQ(physics.size(), 4u) << report;
    EXPECT_NEAR(physics[0], 50.5, 1e-3);
    EXPECT_NEAR(physics[1], 50, 1e-3);
    EXPECT_NEAR(physics[2], 99, 1e-3);
    EXPECT_NEAR(physics[3], 100, 1e-3) << "the worst frame";
    const std::vector<double> ticks = Figures(report, "ticks");
    ASSERT_EQ(ticks.size(), 4u) << report;
    EXPECT_NEAR(ticks[0], 0.05, 1e-4);
    EXPECT_EQ(ticks[1], 0) << "a phase that did not run in a frame counts 0 for it";
    EXPECT_EQ(ticks[2], 0);
    EXPECT_NEAR(ticks[3], 5, 1e-4);
}

} // namespace
