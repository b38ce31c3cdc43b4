#pragma once
// The audio device on SDL2_mixer: each playback channel is one mixer channel of its own (more
// are allocated as channels are created, so any number of effects sound at once), and the master
// volume is the mixer's master volume. Clips are converted to the output's rate and channel count
// once per clip, pitch and loop flag and kept in a cache (pitches are rounded to 1/1000, which
// bounds the cache); a pitch of 1 at the output's rate keeps the clip's samples as they are.
//
// Only one mixer device can be open at a time, since SDL2_mixer has a single output.

#include "engine/audio/AudioDevice.h"

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace engine {

class MixerAudioDevice : public AudioDevice {
public:
    // The device on the default output, or nullptr with a warning in the engine log.
    static std::unique_ptr<MixerAudioDevice> Open();
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    const char* Name() const override { return "mixer"; }
    int CreateChannel() override;
    void Play(int channel, const Clip& clip, float volume, float pitch, bool loop) override;
    void PlayWhenMade(int channel, const Clip& clip, std::function<bool()> made, float volume,
                      float pitch, bool loop) override;
    void Update() override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return m_master; }
    bool Reopen() override;

    // While the output is lost (Reopen failed), channels keep the silent device's bookkeeping.
    bool HasOutput() const { return m_open; }
    int OutputRate() const { return m_rate; }
    int OutputChannels() const { return m_outputChannels; }
    // Converted clips held for playing.
    size_t CachedChunks() const { return m_cache.size(); }

private:
    MixerAudioDevice() = default;
    bool OpenOutput();
    void CloseOutput();
    void EnsureMixerChannels(int count);
    void ApplyVolume(int channel);
    void Start(int channel);
    void Set(int channel, const Clip& clip, float volume, float pitch, bool loop);

    struct Key {
        const Clip* clip;
        const int16_t* data; // guards against a new clip at the address of a freed one
        size_t size;
        int pitchMilli;
        bool loop;
        auto operator<=>(const Key&) const = default;
    };
    struct Chunk {
        std::vector<int16_t> pcm; // interleaved output frames; the mixer chunk points into it
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        const Clip* clip = nullptr;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool active = false;        // last started and not stopped since
        std::function<bool()> made; // set while the clip is still being made
    };
    Mix_Chunk* ChunkFor(const Clip& clip, float pitch, bool loop);

    std::map<Key, std::unique_ptr<Chunk>> m_cache;
    std::vector<Channel> m_channels;
    float m_master = 1.0f;
    bool m_open = false;
    int m_rate = 44100;
    int m_outputChannels = 2;
    int m_mixerChannels = 0;

    static inline bool s_alive = false;
};

} // namespace engine
