// The sounds the audio tests play, registered as a game's art would register its own: a short
// click, a shot, a ding, a blast and a looping tone of a few seconds.

#include "engine/audio/Synth.h"
#include "engine/audio/SynthBus.h"

namespace {

using engine::Clip;
using engine::Note;
using engine::SynthBus;
using engine::Wave;

Clip Tone(int rate, double seconds, double frequency, Wave wave, bool loop) {
    SynthBus bus(rate, seconds + (loop ? 0.0 : 0.01), loop);
    Note note;
    note.length = seconds - note.envelope.release;
    note.frequency = frequency;
    note.wave = wave;
    bus.Add(note);
    return bus.ToClip(0.7);
}

Clip Click(int rate) {
    return Tone(rate, 0.05, 1500, Wave::Sine, false);
}
Clip Shot(int rate) {
    return Tone(rate, 0.15, 900, Wave::Square, false);
}
Clip Ding(int rate) {
    return Tone(rate, 0.2, 1320, Wave::Sine, false);
}
Clip Blast(int rate) {
    return Tone(rate, 0.6, 0, Wave::Noise, false);
}
Clip Loop(int rate) {
    return Tone(rate, 3.0, 220, Wave::Triangle, true);
}

const engine::SoundTable sounds{
    {{"click", Click}, {"shot", Shot}, {"ding", Ding}, {"blast", Blast}, {"loop", Loop}}};

} // namespace
