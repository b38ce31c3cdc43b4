/*
 * Keeps play bookkeeping per channel and produces no sound. A channel number is its index in a
 * list that only grows, so it stays valid for the device's life. Both ways of playing end in
 * Record, and the queries read back what it stored.
 */
#include "engine/audio/SilentAudioDevice.h"

#include "engine/base/Log.h"

#include <string>

namespace engine {

int SilentAudioDevice::CreateChannel() {
    m_channels.emplace_back();
    return int(m_channels.size()) - 1;
}

const SilentAudioDevice::Channel* SilentAudioDevice::Find(int channel) const {
    if (channel < 0 || size_t(channel) >= m_channels.size()) return nullptr;
    return &m_channels[size_t(channel)];
}

void SilentAudioDevice::Play(int channel, const Clip& clip, float, float, bool loop) {
    // An empty clip never counts as looping, or the channel would read as playing until stopped.
    Record(channel, clip, loop && !clip.samples.empty());
}

void SilentAudioDevice::PlayWhenMade(int channel, const Clip& clip, std::function<bool()>, float,
                                     float, bool loop) {
    // The samples may still be being written on another thread, so unlike Play this does not look
    // at them, and takes `loop` as given.
    Record(channel, clip, loop);
}

void SilentAudioDevice::Record(int channel, const Clip& clip, bool loop) {
    if (!Find(channel)) {
        Log::Warning("audio: play on unknown channel " + std::to_string(channel));
        return;
    }
    Channel& c = m_channels[size_t(channel)];
    c.clip = &clip;
    c.looping = loop;
    ++c.plays;
}

void SilentAudioDevice::Stop(int channel) {
    if (Find(channel)) m_channels[size_t(channel)].looping = false;
}

bool SilentAudioDevice::IsPlaying(int channel) const {
    const Channel* c = Find(channel);
    return c && c->looping;
}

void SilentAudioDevice::SetMasterVolume(float volume) {
    m_master = ClampVolume(volume);
}

uint64_t SilentAudioDevice::Plays(int channel) const {
    const Channel* c = Find(channel);
    return c ? c->plays : 0;
}

const Clip* SilentAudioDevice::LastClip(int channel) const {
    const Channel* c = Find(channel);
    return c ? c->clip : nullptr;
}

} // namespace engine
