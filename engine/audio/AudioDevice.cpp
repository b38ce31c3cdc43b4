/*
 * Picks the output to play through and holds the volume clamp, falling back to silence when no
 * mixer opens.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/MixerAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::OpenMixer() {
    if (auto mixer = MixerAudioDevice::Open()) return mixer;
    return Silent();
}

std::unique_ptr<AudioDevice> AudioDevice::Silent() {
    return std::make_unique<SilentAudioDevice>();
}

float AudioDevice::ClampVolume(float volume) {
    // Tested first because std::clamp would hand NaN straight back.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

} // namespace engine
