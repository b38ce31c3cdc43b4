/*
 * Gathers seconds per phase into running sums and turns them into one sample per phase and frame.
 * BeginFrame clears the sums, each Timer adds its span through Add when it is destroyed, and
 * EndFrame stores the sums. A Timer must therefore end before EndFrame, or its time misses the
 * frame and the next BeginFrame wipes it. Report works on the stored samples alone.
 */
#include "engine/core/FrameProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace engine {

namespace {

// The value below which `fraction` of the sorted samples lie (nearest rank).
double Percentile(const std::vector<float>& sorted, double fraction) {
    if (sorted.empty()) {
        return 0;
    }
    // Five samples at 0.5 give 2.5, rounded up to rank 3, the middle one; ten at 0.99 give rank
    // 10, the largest.
    const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    // Ranks count from 1; the lower bound keeps a fraction of 0 from wrapping the index.
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

const char* FrameProfile::PhaseName(Phase phase) {
    switch (phase) {
    case Ticks:
        return "ticks";
    case FixedTicks:
        return "fixed ticks";
    case Physics:
        return "physics";
    case Contacts:
        return "contact dispatch";
    case Delayed:
        return "delayed calls and routines";
    case Drawing:
        return "drawing";
    case Present:
        return "present";
    case StateDump:
        return "state dump";
    case WholeFrame:
        return "whole frame";
    case kPhaseCount:
        break;
    }
    return "?";
}

FrameProfile::Timer::Timer(FrameProfile* profile, Phase phase) : profile_(profile), phase_(phase) {
    if (profile_) {
        start_ = std::chrono::steady_clock::now();
    }
}

FrameProfile::Timer::~Timer() {
    if (profile_) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start_;
        profile_->Add(phase_, spent.count());
    }
}

void FrameProfile::BeginFrame() {
    current_.fill(0);
    frameStart_ = std::chrono::steady_clock::now();
}

void FrameProfile::EndFrame() {
    const std::chrono::duration<double> whole = std::chrono::steady_clock::now() - frameStart_;
    // Assigned rather than added: this is the time since BeginFrame, including work no Timer
    // covered, so the other phases need not sum to it.
    current_[WholeFrame] = whole.count();
    // Phases that did not run store a zero, which keeps all sample lists equally long; Frames
    // relies on that when it reads one of them.
    for (size_t phase = 0; phase < kPhaseCount; ++phase) {
        samples_[phase].push_back(static_cast<float>(current_[phase]));
    }
}

std::string FrameProfile::Report() const {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "frame cost by phase over %zu frames, in ms:\n", Frames());
    out += line;
    std::snprintf(line, sizeof line, "  %-28s %10s %10s %10s %10s\n", "phase", "mean", "p50", "p99",
                  "max");
    out += line;
    for (size_t phase = 0; phase < kPhaseCount; ++phase) {
        // Sorts a copy, so the stored samples stay in frame order.
        std::vector<float> sorted = samples_[phase];
        std::sort(sorted.begin(), sorted.end());
        const double mean = sorted.empty() ? 0
                                           : std::accumulate(sorted.begin(), sorted.end(), 0.0) /
                                                 static_cast<double>(sorted.size());
        std::snprintf(line, sizeof line, "  %-28s %10.4f %10.4f %10.4f %10.4f\n",
                      PhaseName(static_cast<Phase>(phase)), mean * 1e3,
                      Percentile(sorted, 0.5) * 1e3, Percentile(sorted, 0.99) * 1e3,
                      sorted.empty() ? 0.0 : sorted.back() * 1e3);
        out += line;
    }
    return out;
}

} // namespace engine
