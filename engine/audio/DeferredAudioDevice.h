#pragma once
// An audio device whose output opens later than it is made: a window opens its sound device
// after its first frame is on the screen, since opening an output (the sound server, the driver,
// the mixer's codecs) can take longer than drawing that frame. Until Open, it keeps what the
// game asks for: the channels, the master volume and each channel's latest play, which counts as
// playing. Open makes the real device, hands it the same channels and volume, and starts the
// plays still waiting (a one-shot asked for in the first frame starts a frame late); from then on
// every call goes straight to the real device.

#include "engine/audio/AudioDevice.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class DeferredAudioDevice : public AudioDevice {
public:
    using Opener = std::function<std::unique_ptr<AudioDevice>()>;
    explicit DeferredAudioDevice(Opener opener);

    // Makes the real device once; later calls do nothing.
    void Open();
    bool IsOpen() const { return device_ != nullptr; }

    const char* Name() const override;
    int CreateChannel() override;
    void Play(int channel, const Clip& clip, float volume, float pitch, bool loop) override;
    void PlayWhenMade(int channel, const Clip& clip, std::function<bool()> made, float volume,
                      float pitch, bool loop) override;
    bool ReadsSamples() const override;
    void Update() override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override;
    bool Reopen() override;

private:
    struct Waiting {
        const Clip* clip = nullptr;
        std::function<bool()> made; // empty: the clip was made when it was asked for
        float volume = 1;
        float pitch = 1;
        bool loop = false;
    };
    bool Known(int channel) const;

    Opener opener_;
    std::unique_ptr<AudioDevice> device_;
    // Until Open: one entry per channel, with the play it waits to start.
    std::vector<std::optional<Waiting>> channels_;
    // The real device's id for each of ours.
    std::vector<int> ids_;
    float master_ = 1.0f;
};

} // namespace engine
