#include "engine/core/PlaybackChannel.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Synth.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

namespace engine {

void PlaybackChannel::Attached() {
    if (playOnCreate) {
        Play();
    }
}

void PlaybackChannel::Detached() {
    Stop();
}

void PlaybackChannel::Play() {
    const Clip* samples = Synth::Builtin().Find(clip);
    if (!samples) {
        Log::Warning("No sound clip named \"" + clip + "\"");
        return;
    }
    AudioDevice& audio = world().systems().audio();
    if (channel_ < 0) {
        channel_ = audio.CreateChannel();
    }
    audio.Play(channel_, *samples, volume, pitch, loop);
    world().systems().soundsPlayed.push_back(clip);
}

void PlaybackChannel::Stop() {
    if (channel_ >= 0 && World::CurrentOrNull()) {
        world().systems().audio().Stop(channel_);
    }
}

bool PlaybackChannel::IsPlaying() const {
    return channel_ >= 0 && world().systems().audio().IsPlaying(channel_);
}

} // namespace engine
