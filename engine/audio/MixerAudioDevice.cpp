#include "engine/audio/MixerAudioDevice.h"

#include "engine/audio/Resampler.h"
#include "engine/base/Log.h"
#include "engine/base/SharedLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace engine {

namespace {

constexpr int kPreferredRate = 44100;
constexpr int kPreferredChannels = 2;
// About 23 ms at 44.1 kHz: short enough that a shot is heard with its muzzle flash.
constexpr int kBufferFrames = 1024;
constexpr int kFirstMixerChannels = 16;

int ToMixerVolume(float volume) {
    return int(std::lround(volume * float(MIX_MAX_VOLUME)));
}

// SDL2_mixer is loaded when the first device opens, not with the program: it brings in a decoder
// for every sound format it knows (a dozen libraries and more), which the game's synthesised
// clips never use, and a window's first frame would wait for every one of them to load.
struct Mixer {
    decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_MasterVolume) MasterVolume = nullptr;
};

// The library's functions, or nullptr (said once in the log) when it cannot be loaded.
const Mixer* LoadMixer() {
    static const Mixer* const loaded = []() -> const Mixer* {
        void* library = SharedLibrary::LoadFirst({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"});
        if (!library) {
            Log::Warning(std::string("audio: SDL2_mixer cannot be loaded (") + SDL_GetError() +
                         "); playing silently");
            return nullptr;
        }
        static Mixer mixer;
        const bool complete =
            SharedLibrary::Find(library, mixer.OpenAudioDevice, "Mix_OpenAudioDevice") &&
            SharedLibrary::Find(library, mixer.QuerySpec, "Mix_QuerySpec") &&
            SharedLibrary::Find(library, mixer.CloseAudio, "Mix_CloseAudio") &&
            SharedLibrary::Find(library, mixer.AllocateChannels, "Mix_AllocateChannels") &&
            SharedLibrary::Find(library, mixer.QuickLoad_RAW, "Mix_QuickLoad_RAW") &&
            SharedLibrary::Find(library, mixer.FreeChunk, "Mix_FreeChunk") &&
            SharedLibrary::Find(library, mixer.PlayChannelTimed, "Mix_PlayChannelTimed") &&
            SharedLibrary::Find(library, mixer.HaltChannel, "Mix_HaltChannel") &&
            SharedLibrary::Find(library, mixer.Playing, "Mix_Playing") &&
            SharedLibrary::Find(library, mixer.Volume, "Mix_Volume") &&
            SharedLibrary::Find(library, mixer.MasterVolume, "Mix_MasterVolume");
        if (!complete) {
            Log::Warning("audio: the SDL2_mixer found lacks functions the game uses; playing "
                         "silently");
            SDL_UnloadObject(library);
            return nullptr;
        }
        return &mixer;
    }();
    return loaded;
}

// Set by the first Open that loads the library; every device method runs after that.
const Mixer* mix = nullptr;

} // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open() {
    if (s_alive) {
        Log::Warning("audio: a mixer device is already open; this one stays silent");
        return nullptr;
    }
    mix = LoadMixer();
    if (!mix) {
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio driver (") + SDL_GetError() +
                     "); playing silently");
        return nullptr;
    }
    std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice());
    if (!device->OpenOutput()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    s_alive = true;
    return device;
}

MixerAudioDevice::~MixerAudioDevice() {
    if (!s_alive) return; // only Open hands out devices, and only one at a time
    CloseOutput();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_alive = false;
}

bool MixerAudioDevice::OpenOutput() {
    // No format changes allowed: SDL converts to whatever the hardware wants, and our chunks are
    // always 16-bit frames at the rate and channel count that the query below reports.
    if (mix->OpenAudioDevice(kPreferredRate, AUDIO_S16SYS, kPreferredChannels, kBufferFrames,
                             nullptr, 0) != 0) {
        Log::Warning(std::string("audio: cannot open the output (") + Mix_GetError() +
                     "); playing silently");
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (mix->QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || rate <= 0 ||
        channels < 1) {
        Log::Warning("audio: the output has an unexpected format; playing silently");
        mix->CloseAudio();
        return false;
    }
    m_rate = rate;
    m_outputChannels = channels;
    m_open = true;
    m_mixerChannels = 0;
    EnsureMixerChannels(int(m_channels.size()));
    SetMasterVolume(m_master);
    return true;
}

void MixerAudioDevice::CloseOutput() {
    if (!m_open) return;
    mix->HaltChannel(-1);
    for (auto& [key, entry] : m_cache)
        mix->FreeChunk(entry->chunk);
    m_cache.clear();
    mix->CloseAudio();
    m_open = false;
    m_mixerChannels = 0;
}

void MixerAudioDevice::EnsureMixerChannels(int count) {
    if (!m_open || count <= m_mixerChannels) return;
    int wanted = std::max(kFirstMixerChannels, m_mixerChannels);
    while (wanted < count)
        wanted *= 2;
    m_mixerChannels = mix->AllocateChannels(wanted);
}

int MixerAudioDevice::CreateChannel() {
    m_channels.emplace_back();
    EnsureMixerChannels(int(m_channels.size()));
    return int(m_channels.size()) - 1;
}

void MixerAudioDevice::Set(int channel, const Clip& clip, float volume, float pitch, bool loop) {
    Channel& c = m_channels[size_t(channel)];
    c.clip = &clip;
    c.volume = ClampVolume(volume);
    c.pitch = float(Resampler::ClampPitch(pitch));
    c.loop = loop;
    c.made = nullptr;
}

void MixerAudioDevice::Play(int channel, const Clip& clip, float volume, float pitch, bool loop) {
    if (channel < 0 || size_t(channel) >= m_channels.size()) {
        Log::Warning("audio: play on unknown channel " + std::to_string(channel));
        return;
    }
    Set(channel, clip, volume, pitch, loop);
    m_channels[size_t(channel)].active = !clip.samples.empty();
    if (m_open) Start(channel);
}

void MixerAudioDevice::PlayWhenMade(int channel, const Clip& clip, std::function<bool()> made,
                                    float volume, float pitch, bool loop) {
    if (!made || made()) {
        Play(channel, clip, volume, pitch, loop);
        return;
    }
    if (channel < 0 || size_t(channel) >= m_channels.size()) {
        Log::Warning("audio: play on unknown channel " + std::to_string(channel));
        return;
    }
    Set(channel, clip, volume, pitch, loop);
    Channel& c = m_channels[size_t(channel)];
    c.active = true;
    c.made = std::move(made);
    // Whatever the channel played before stops now, as a play restarts it.
    if (m_open) mix->HaltChannel(channel);
}

void MixerAudioDevice::Update() {
    for (size_t i = 0; i < m_channels.size(); ++i) {
        Channel& c = m_channels[i];
        if (!c.made || !c.made()) continue;
        c.made = nullptr;
        c.active = !c.clip->samples.empty();
        if (m_open) Start(int(i));
    }
}

void MixerAudioDevice::Start(int channel) {
    Channel& c = m_channels[size_t(channel)];
    if (c.made) return; // Update starts it once its clip is made
    Mix_Chunk* chunk = c.active ? ChunkFor(*c.clip, c.pitch, c.loop) : nullptr;
    if (!chunk) {
        c.active = false;
        mix->HaltChannel(channel);
        return;
    }
    ApplyVolume(channel);
    // Playing a busy channel halts it first, so the clip restarts from its beginning.
    if (mix->PlayChannelTimed(channel, chunk, c.loop ? -1 : 0, -1) < 0)
        Log::Warning(std::string("audio: cannot play (") + Mix_GetError() + ")");
}

void MixerAudioDevice::Stop(int channel) {
    if (channel < 0 || size_t(channel) >= m_channels.size()) return;
    m_channels[size_t(channel)].active = false;
    m_channels[size_t(channel)].made = nullptr;
    if (m_open) mix->HaltChannel(channel);
}

bool MixerAudioDevice::IsPlaying(int channel) const {
    if (channel < 0 || size_t(channel) >= m_channels.size()) return false;
    const Channel& c = m_channels[size_t(channel)];
    if (c.made) return true;
    if (!m_open) return c.active && c.loop;
    return mix->Playing(channel) != 0;
}

void MixerAudioDevice::ApplyVolume(int channel) {
    const float volume = m_channels[size_t(channel)].volume;
#if SDL_MIXER_VERSION_ATLEAST(2, 6, 0)
    mix->Volume(channel, ToMixerVolume(volume));
#else
    // Before 2.6 the mixer has no master volume: scale each channel instead.
    mix->Volume(channel, ToMixerVolume(volume * m_master));
#endif
}

void MixerAudioDevice::SetMasterVolume(float volume) {
    m_master = ClampVolume(volume);
    if (!m_open) return;
#if SDL_MIXER_VERSION_ATLEAST(2, 6, 0)
    mix->MasterVolume(ToMixerVolume(m_master));
#else
    for (size_t i = 0; i < m_channels.size(); ++i)
        ApplyVolume(int(i));
#endif
}

Mix_Chunk* MixerAudioDevice::ChunkFor(const Clip& clip, float pitch, bool loop) {
    const int pitchMilli = int(std::lround(double(pitch) * 1000.0));
    const Key key{&clip, clip.samples.data(), clip.samples.size(), pitchMilli, loop};
    if (auto found = m_cache.find(key); found != m_cache.end()) return found->second->chunk;

    const Clip converted = Resampler::Resample(clip, pitchMilli / 1000.0, m_rate, loop);
    const size_t frames = converted.samples.size();
    const size_t bytes = frames * size_t(m_outputChannels) * sizeof(int16_t);
    if (frames == 0 || bytes > std::numeric_limits<Uint32>::max()) return nullptr;

    auto entry = std::make_unique<Chunk>();
    entry->pcm.resize(frames * size_t(m_outputChannels));
    for (size_t f = 0; f < frames; ++f)
        for (int ch = 0; ch < m_outputChannels; ++ch)
            entry->pcm[f * size_t(m_outputChannels) + size_t(ch)] = converted.samples[f];
    // The chunk only points at our buffer; the buffer lives in the cache as long as the chunk.
    entry->chunk = mix->QuickLoad_RAW(reinterpret_cast<Uint8*>(entry->pcm.data()), Uint32(bytes));
    if (!entry->chunk) {
        Log::Warning(std::string("audio: cannot prepare a clip (") + Mix_GetError() + ")");
        return nullptr;
    }
    Mix_Chunk* chunk = entry->chunk;
    m_cache.emplace(key, std::move(entry));
    return chunk;
}

bool MixerAudioDevice::Reopen() {
    CloseOutput();
    if (!OpenOutput()) return false;
    for (size_t i = 0; i < m_channels.size(); ++i) {
        Channel& c = m_channels[i];
        if (c.active && c.loop)
            Start(int(i));
        else
            c.active = false;
    }
    return true;
}

} // namespace engine
