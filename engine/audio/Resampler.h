#pragma once
// Changes a clip's pitch (and, in the same pass, its sample rate) by resampling with linear
// interpolation: a pitch of 2 plays twice as fast, an octave up, in half the samples. A looping
// clip interpolates across its seam into its own start so the loop stays seamless; a one-shot
// fades into silence past its last sample.

#include "engine/audio/Clip.h"

namespace engine {

class Resampler {
public:
    // The lowest and highest pitch factors accepted; anything outside is clamped, and a pitch
    // that is not a number counts as 1.
    static constexpr double kMinPitch = 0.25;
    static constexpr double kMaxPitch = 4.0;

    static double ClampPitch(double pitch);

    // The clip played at `pitch` and delivered at `outputRate` samples per second. The result
    // holds round(size × outputRate / (rate × pitch)) samples, at least one for a non-empty clip.
    // A pitch of 1 at the clip's own rate returns the samples unchanged. An empty clip, or a clip
    // or output rate that is not positive, gives an empty clip at `outputRate`.
    static Clip Resample(const Clip& clip, double pitch, int outputRate, bool loop);
};

} // namespace engine
