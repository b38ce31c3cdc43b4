#pragma once
// What each frame cost, phase by phase (ticks, fixed ticks, physics, contact dispatch, delayed
// calls and routines, drawing, present, state dump, and the whole frame), gathered while the
// game runs with --profile and printed at exit as mean, median, 99th percentile and the worst. The
// world times its own phases; the launcher times the rest and frames the frames.

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class FrameProfile {
public:
    enum Phase {
        Ticks,
        FixedTicks,
        Physics,
        Contacts,
        Delayed,
        Drawing,
        Present,
        StateDump,
        WholeFrame,
        kPhaseCount
    };
    static const char* PhaseName(Phase phase);

    // Times one phase from its construction to its end; a null profile times nothing.
    class Timer {
    public:
        Timer(FrameProfile* profile, Phase phase);
        ~Timer();
        Timer(const Timer&) = delete;
        Timer& operator=(const Timer&) = delete;

    private:
        FrameProfile* profile_;
        Phase phase_;
        std::chrono::steady_clock::time_point start_;
    };

    // Starts a frame: every phase of it at zero.
    void BeginFrame();
    void Add(Phase phase, double seconds) { current_[phase] += seconds; }
    // Ends the frame: its phase sums become one sample each.
    void EndFrame();
    size_t Frames() const { return samples_[WholeFrame].size(); }
    // One line per phase: mean, p50, p99 and max in milliseconds over every frame.
    std::string Report() const;

private:
    std::array<double, kPhaseCount> current_{};
    std::array<std::vector<float>, kPhaseCount> samples_;
    std::chrono::steady_clock::time_point frameStart_;
};

} // namespace engine
