#pragma once
// The sound output the game plays through: a set of playback channels and a master volume.
// There are two: the SDL2_mixer device for play, and a silent one for headless runs, tests and
// machines without a sound card, which keeps the same bookkeeping without making a sound.
//
// A playback channel is created once and then played, stopped and played again; each channel
// sounds with one voice, so playing a channel that is still sounding starts its clip again from
// the beginning instead of layering a second copy. The master volume scales every channel and
// does not stop anything: at 0 channels still start and report that they are playing.
//
// A clip handed to Play must outlive the device (the built-in clips of Synth live for the whole
// process). All calls come from the main thread.

#include "engine/audio/Clip.h"

#include <functional>
#include <memory>

namespace engine {

class AudioDevice {
public:
    // The SDL2_mixer device on the default output. When there is no usable output (no audio
    // driver, no device, another mixer device still open) it writes a warning to the engine log
    // and returns the silent device instead, so the game always has somewhere to play.
    static std::unique_ptr<AudioDevice> OpenMixer();
    static std::unique_ptr<AudioDevice> Silent();

    virtual ~AudioDevice();

    // "mixer" or "silent".
    virtual const char* Name() const = 0;

    // A new playback channel; ids count up from 0 for each device and never fail.
    virtual int CreateChannel() = 0;
    // Starts `clip` on the channel from its beginning. `volume` is clamped to 0..1 (a value
    // that is not a number counts as 0); `pitch` is a speed factor applied by resampling,
    // clamped as Resampler says; `loop` repeats the clip until the channel is stopped. An
    // unknown channel is ignored with a warning; an empty clip only stops the channel.
    virtual void Play(int channel, const Clip& clip, float volume, float pitch, bool loop) = 0;
    // Plays a clip that another thread is still making; `made` says, without waiting, whether it
    // is done, and the clip is not read before it says so. A device that sounds starts the clip
    // on the first Update after it is made (until then the channel counts as playing); the
    // silent device keeps its bookkeeping at once and never reads the clip, which therefore
    // counts as not empty. A Play or Stop on the channel meanwhile replaces the waiting play.
    virtual void PlayWhenMade(int channel, const Clip& clip, std::function<bool()> made,
                              float volume, float pitch, bool loop) = 0;
    // Whether the device ever reads the samples it is handed; the silent one does not, so
    // nothing needs making for it.
    virtual bool ReadsSamples() const { return true; }
    // Called once a frame: starts the waiting plays whose clips have been made since.
    virtual void Update() {}
    // Silences the channel; nothing happens when it is not playing or unknown.
    virtual void Stop(int channel) = 0;
    // Whether the channel is sounding; false for an unknown channel.
    virtual bool IsPlaying(int channel) const = 0;

    // Scales every channel, 0..1; values outside are clamped and a value that is not a number
    // counts as 0.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;

    // Called by the platform when an output device comes or goes: reconnects to the current
    // default output and starts the looping channels (the music) again from their beginning;
    // one-shots that were sounding are dropped. Returns whether sound now has an output. The
    // silent device has nothing to reconnect and returns true.
    virtual bool Reopen() { return true; }

    // The 0..1 clamp that channel and master volumes share.
    static float ClampVolume(float volume);
};

} // namespace engine
