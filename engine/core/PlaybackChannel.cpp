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
    // The clip may still be being made (the music takes a while): the play never waits for it.
    // A device that makes no sound needs no samples, so nothing is made for it.
    const Synth& synth = Synth::Builtin();
    AudioDevice& audio = world().systems().audio();
    const Clip* samples = synth.Lookup(clip, audio.ReadsSamples());
    if (!samples) {
        Log::Warning("No sound clip named \"" + clip + "\"");
        return;
    }
    if (channel_ < 0) {
        channel_ = audio.CreateChannel();
    }
    if (synth.IsMade(samples)) {
        audio.Play(channel_, *samples, volume, pitch, loop);
    } else {
        audio.PlayWhenMade(
            channel_, *samples, [&synth, samples] { return synth.IsMade(samples); }, volume, pitch,
            loop);
    }
    if (world().systems().keepSoundsPlayed) {
        world().systems().soundsPlayed.push_back(clip);
    }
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
