/*
 * Checks the resampler through the clips it returns: their length, their sample values and the
 * pitch that can be counted in them. Small helpers build constant or sine clips, so the expected
 * result follows from simple arithmetic. The remaining tests cover the last sample, where looping
 * matters, and input that has no usable rate or no samples.
 */
#include "engine/audio/Resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using engine::Clip;
using engine::Resampler;

namespace {

Clip Constant(size_t count, int16_t value, int rate = 44100) {
    Clip clip;
    clip.sampleRate = rate;
    clip.samples.assign(count, value);
    return clip;
}

// The peak of 16000 stays well inside int16_t, so the rounding cannot overflow.
Clip Sine(double frequency, size_t count, int rate = 44100) {
    Clip clip;
    clip.sampleRate = rate;
    for (size_t i = 0; i < count; ++i)
        clip.samples.push_back(int16_t(std::lround(
            16000.0 * std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate))));
    return clip;
}

// Counts steps from a negative sample to one at or above zero, one per cycle. A clip that starts
// at zero does not count its first cycle: 441 Hz at 44100 has a period of 100 samples, so one
// second holds 441 cycles but gives 440 crossings.
int RisingZeroCrossings(const Clip& clip) {
    int count = 0;
    for (size_t i = 1; i < clip.samples.size(); ++i)
        if (clip.samples[i - 1] < 0 && clip.samples[i] >= 0) ++count;
    return count;
}

} // namespace

TEST(Resampler, LengthScalesWithPitchAndRate) {
    struct Case {
        double pitch;
        int clipRate;
        int outputRate;
        size_t expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The length is count * outputRate / (clipRate * pitch), rounded to the nearest: 1000 * 44100
    // / 48000 = 918.75 gives 919, and 1000 / 3 gives 333. The clamped rows show the pitch range:
    // 100 acts as 4 (250 samples), 0 and -2 act as 0.25 (4000 samples). NaN acts as 1.
    const Case cases[] = {
        {1.0, 44100, 44100, 1000},
        {2.0, 44100, 44100, 500},
        {0.5, 44100, 44100, 2000},
        {3.0, 44100, 44100, 333},
        {0.3, 44100, 44100, 3333},
        {1.0, 22050, 44100, 2000},
        {2.0, 22050, 44100, 1000},
        {1.0, 48000, 44100, 919},
        // Out of range or nonsense pitches are clamped rather than dividing by zero.
        {100.0, 44100, 44100, 250},
        {0.0, 44100, 44100, 4000},
        {-2.0, 44100, 44100, 4000},
        {nan, 44100, 44100, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pitch " << c.pitch << " from " << c.clipRate << " to " << c.outputRate);
        const Clip out =
            Resampler::Resample(Constant(1000, 1000, c.clipRate), c.pitch, c.outputRate, false);
        EXPECT_EQ(out.sampleRate, c.outputRate);
        EXPECT_EQ(out.samples.size(), c.expected);
    }
}

TEST(Resampler, PitchOneAtTheSameRateKeepsTheSamples) {
    const Clip sine = Sine(440.0, 2000);
    EXPECT_EQ(Resampler::Resample(sine, 1.0, 44100, false).samples, sine.samples);
}

TEST(Resampler, HigherPitchRaisesTheFrequency) {
    // Same number of cycles squeezed into half (or stretched over twice) the samples.
    const Clip sine = Sine(441.0, 44100);
    const int cycles = RisingZeroCrossings(sine);
    // Changing the pitch changes the length but not the number of cycles. The tolerance of 1
    // allows for a crossing won or lost at either end.
    for (double pitch : {2.0, 0.5}) {
        SCOPED_TRACE(pitch);
        const Clip out = Resampler::Resample(sine, pitch, 44100, false);
        EXPECT_NEAR(RisingZeroCrossings(out), cycles, 1);
    }
}

TEST(Resampler, LoopingClipsInterpolateIntoTheirStartOneShotsIntoSilence) {
    const Clip flat = Constant(10, 10000);
    // At half pitch 10 samples become 20, so output 19 reads source position 9.5, midway between
    // the last sample and what follows it. A loop is followed by its first sample, giving 10000; a
    // one-shot is followed by zero, giving (10000 + 0) / 2 = 5000.
    const Clip looped = Resampler::Resample(flat, 0.5, 44100, true);
    const Clip once = Resampler::Resample(flat, 0.5, 44100, false);
    ASSERT_EQ(looped.samples.size(), 20u);
    EXPECT_EQ(looped.samples.back(), 10000);
    EXPECT_EQ(once.samples.back(), 5000);
}

// A zero rate on either side leaves no ratio to resample by, so the result is empty. The last case
// needs a minimum length: 1 / 3 would round to 0 samples.
TEST(Resampler, EmptyOrBrokenClipsGiveNothing) {
    EXPECT_TRUE(Resampler::Resample(Clip{}, 2.0, 44100, false).samples.empty());
    EXPECT_TRUE(Resampler::Resample(Constant(100, 1, 0), 1.0, 44100, false).samples.empty());
    EXPECT_TRUE(Resampler::Resample(Constant(100, 1), 1.0, 0, false).samples.empty());
    // A single sample played fast still gives one sample rather than nothing.
    EXPECT_EQ(Resampler::Resample(Constant(1, 7), 3.0, 44100, false).samples.size(), 1u);
}
