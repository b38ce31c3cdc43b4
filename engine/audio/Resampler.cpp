/*
 * Converts a clip to another rate and speed by stepping through its samples and blending linearly
 * between neighbours.
 */
#include "engine/audio/Resampler.h"

#include <algorithm>
#include <cmath>

namespace engine {

double Resampler::ClampPitch(double pitch) {
    if (std::isnan(pitch)) return 1.0;
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

Clip Resampler::Resample(const Clip& clip, double pitch, int outputRate, bool loop) {
    Clip out;
    out.sampleRate = outputRate;
    if (clip.samples.empty() || clip.sampleRate <= 0 || outputRate <= 0) return out;
    pitch = ClampPitch(pitch);
    // Nothing to convert, so the samples are copied exactly.
    if (pitch == 1.0 && clip.sampleRate == outputRate) {
        out.samples = clip.samples;
        return out;
    }

    // Source samples advanced per output sample.
    const double step = pitch * double(clip.sampleRate) / double(outputRate);
    const size_t in = clip.samples.size();
    // At 22050 Hz to 44100 Hz and pitch 1, step is 0.5 and 100 samples become 200. At least one is
    // kept, however short the clip.
    const size_t count = std::max<size_t>(1, size_t(std::llround(double(in) / step)));
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const double position = double(i) * step;
        const size_t index = std::min(size_t(position), in - 1);
        const double fraction = position - double(index);
        const double a = clip.samples[index];
        // Past the last sample a one-shot blends towards silence, while a loop blends into its
        // first sample so the seam is smooth.
        double b = 0.0;
        if (index + 1 < in)
            b = clip.samples[index + 1];
        else if (loop)
            b = clip.samples[0];
        const double value = a + (b - a) * std::clamp(fraction, 0.0, 1.0);
        out.samples[i] = int16_t(std::clamp(std::lround(value), -32768L, 32767L));
    }
    return out;
}

} // namespace engine
