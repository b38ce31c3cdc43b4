#pragma once
// The audio device that makes no sound: headless runs, tests, and machines without an output.
// It keeps the channels' bookkeeping without a clock: a looping clip counts as playing until its
// channel is stopped, while a one-shot counts as over as soon as it has started (nothing is
// heard, so there is no length to wait out). Tests can read how often each channel was played
// and with which clip.

#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <vector>

namespace engine {

class SilentAudioDevice : public AudioDevice {
public:
    const char* Name() const override { return "silent"; }
    int CreateChannel() override;
    void Play(int channel, const Clip& clip, float volume, float pitch, bool loop) override;
    void PlayWhenMade(int channel, const Clip& clip, std::function<bool()> made, float volume,
                      float pitch, bool loop) override;
    bool ReadsSamples() const override { return false; }
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return m_master; }

    // How many times Play reached the channel, and the clip it last started (nullptr when none
    // or an unknown channel).
    uint64_t Plays(int channel) const;
    const Clip* LastClip(int channel) const;

private:
    struct Channel {
        const Clip* clip = nullptr;
        bool looping = false;
        uint64_t plays = 0; // unsigned: never overflows in a lifetime of shots
    };
    const Channel* Find(int channel) const;
    void Record(int channel, const Clip& clip, bool loop);

    std::vector<Channel> m_channels;
    float m_master = 1.0f;
};

} // namespace engine
