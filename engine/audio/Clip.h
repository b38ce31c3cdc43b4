#pragma once
// A sound clip: mono 16-bit PCM at a sample rate. Clips are made by code (see Synth) and handed
// to an AudioDevice to play; a clip must stay alive for as long as any device may play it, since
// the device keeps converted copies keyed by the clip's address.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Clip {
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    // Length in seconds; 0 for an empty clip or a rate that is not positive.
    double Duration() const {
        return sampleRate > 0 ? double(samples.size()) / double(sampleRate) : 0.0;
    }
};

} // namespace engine
