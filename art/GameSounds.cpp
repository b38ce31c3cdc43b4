/*
 * Synthesises the game's sound effects from short notes, with no recorded samples. A recipe takes
 * the sample rate, builds its notes with Tone, adjusts sweeps and filters on them, and has Render
 * mix them on a bus just long enough and turn it into a clip at a given peak. Note gains set the
 * balance within a sound, while the peak sets the level of the whole. Table() pairs the names with
 * the recipes, and the registration object hands that table to the engine during static
 * initialisation.
 */
#include "art/GameSounds.h"

#include "art/MusicLoop.h"
#include "engine/audio/SynthBus.h"

#include <algorithm>
#include <initializer_list>

using engine::Clip;
using engine::Envelope;
using engine::Note;
using engine::SynthBus;
using engine::Wave;

namespace {

// Effects sit at 70 % of full scale, the frequent gun a little lower, the button softer still.
constexpr double kEffectPeak = 0.7;

// The bus length that holds every note to the end of its release, plus a hair of silence.
double EndOf(std::initializer_list<Note> notes) {
    // The latest end wins, not the last note's. For Button the tick ends at 0.004 + 0.04 = 0.044
    // and the noise at 0.012, so the bus lasts 0.049.
    double end = 0.0;
    for (const Note& n : notes)
        end = std::max(end, n.start + n.length + n.envelope.release);
    return end + 0.005;
}

Clip Render(int rate, double peak, std::initializer_list<Note> notes) {
    SynthBus bus(rate, EndOf(notes), false);
    for (const Note& n : notes)
        bus.Add(n);
    return bus.ToClip(peak);
}

// Sets only what all notes need. Sweeps, filters and detune keep the defaults of Note until a
// recipe sets them on the result.
Note Tone(double start, double length, double frequency, Wave wave, double gain, Envelope env) {
    Note n;
    n.start = start;
    n.length = length;
    n.frequency = frequency;
    n.wave = wave;
    n.gain = gain;
    n.envelope = env;
    return n;
}

Clip Button(int rate) {
    Note tick = Tone(0.0, 0.004, 1500.0, Wave::Sine, 1.0, {0.001, 0.012, 0.0, 0.04});
    tick.endFrequency = 900.0;
    // Noise has no pitch, so its frequency is given as 0; the filter shapes its sound instead.
    Note noise = Tone(0.0, 0.002, 0.0, Wave::Noise, 0.3, {0.0005, 0.004, 0.0, 0.01});
    noise.highpass = 3000.0;
    return Render(rate, 0.45, {tick, noise});
}

Clip BulletSelect(int rate) {
    const Envelope env{0.003, 0.05, 0.4, 0.05};
    Note a = Tone(0.0, 0.04, 880.0, Wave::Square, 0.5, env);
    Note b = Tone(0.065, 0.05, 1318.5, Wave::Square, 0.5, env);
    a.lowpass = b.lowpass = 3500.0;
    // The same two notes again as triangles: they add body under the squares, whose upper
    // harmonics the lowpass trims.
    Note a2 = Tone(0.0, 0.04, 880.0, Wave::Triangle, 0.6, env);
    Note b2 = Tone(0.065, 0.05, 1318.5, Wave::Triangle, 0.6, env);
    return Render(rate, 0.6, {a, b, a2, b2});
}

Clip BulletUpgrade(int rate) {
    // Rises two octaves while the filter opens, so it gets brighter as it climbs. The first bell
    // comes in at 0.2, just as the sweep's length ends.
    Note sweep = Tone(0.0, 0.2, 330.0, Wave::Square, 0.6, {0.01, 0.3, 0.6, 0.08});
    sweep.endFrequency = 1320.0;
    sweep.lowpass = 1500.0;
    sweep.lowpassEnd = 4500.0;
    const Envelope bell{0.002, 0.08, 0.0, 0.12};
    Note s1 = Tone(0.2, 0.05, 1760.0, Wave::Sine, 0.5, bell);
    Note s2 = Tone(0.27, 0.05, 2637.0, Wave::Sine, 0.45, bell);
    return Render(rate, kEffectPeak, {sweep, s1, s2});
}

Clip Purchase(int rate) {
    const Envelope bell{0.002, 0.12, 0.0, 0.2};
    Note low = Tone(0.0, 0.06, 1568.0, Wave::Sine, 0.6, bell);
    // Each overtone is at twice its note's frequency, one octave up, and much quieter, for a
    // metallic ring.
    Note lowOvertone = Tone(0.0, 0.04, 3136.0, Wave::Sine, 0.2, bell);
    Note high = Tone(0.09, 0.15, 2093.0, Wave::Sine, 0.7, {0.002, 0.2, 0.0, 0.25});
    Note highOvertone = Tone(0.09, 0.08, 4186.0, Wave::Sine, 0.2, bell);
    Note chink = Tone(0.0, 0.003, 0.0, Wave::Noise, 0.25, {0.0005, 0.006, 0.0, 0.02});
    chink.highpass = 4000.0;
    return Render(rate, 0.65, {low, lowOvertone, high, highOvertone, chink});
}

Clip ExtraLife(int rate) {
    const Envelope step{0.004, 0.08, 0.5, 0.06};
    std::vector<Note> notes;
    const double midi[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        Note n = Tone(i * 0.075, 0.06, SynthBus::Midi(midi[i]), Wave::Triangle, 0.7, step);
        notes.push_back(n);
    }
    // Starts at 0.3, one step of 0.075 after the fourth note, so the held note lands in time with
    // the run.
    Note held = Tone(0.3, 0.25, SynthBus::Midi(88), Wave::Triangle, 0.7, {0.005, 0.3, 0.6, 0.3});
    held.detune = 8.0;
    Note shine = Tone(0.3, 0.2, SynthBus::Midi(100), Wave::Sine, 0.15, {0.01, 0.1, 0.3, 0.3});
    // Render takes an initializer list, which a vector cannot turn into, so the notes are written
    // out one by one.
    return Render(rate, kEffectPeak, {notes[0], notes[1], notes[2], notes[3], held, shine});
}

Clip Gun(int rate) {
    Note pew = Tone(0.0, 0.05, 1600.0, Wave::Square, 0.6, {0.002, 0.05, 0.25, 0.09});
    pew.endFrequency = 220.0;
    pew.lowpass = 5000.0;
    pew.lowpassEnd = 1200.0;
    // An octave below the pew from start to end: 800 to 110 against 1600 to 220.
    Note body = Tone(0.0, 0.05, 800.0, Wave::Saw, 0.35, {0.002, 0.04, 0.2, 0.08});
    body.endFrequency = 110.0;
    body.lowpass = 3000.0;
    return Render(rate, 0.55, {pew, body});
}

Clip LevelUp(int rate) {
    const Envelope step{0.003, 0.06, 0.5, 0.12};
    const double run[] = {72, 76, 79, 84, 88, 91};
    std::vector<Note> notes;
    for (int i = 0; i < 6; ++i) {
        Note n = Tone(i * 0.06, 0.05, SynthBus::Midi(run[i]), Wave::Square, 0.35, step);
        n.lowpass = 4000.0;
        notes.push_back(n);
    }
    // The notes come from loops, so Render and its length calculation are not used. The length is
    // the chord's start, length and release plus the hair of silence. Change it along with the
    // chord, or the tail is cut off.
    SynthBus bus(rate, 0.36 + 0.3 + 0.35 + 0.005, false);
    for (const Note& n : notes)
        bus.Add(n);
    for (double m : {84.0, 88.0, 91.0}) {
        Note chord =
            Tone(0.36, 0.3, SynthBus::Midi(m), Wave::Triangle, 0.4, {0.005, 0.4, 0.5, 0.35});
        chord.detune = 6.0;
        bus.Add(chord);
    }
    return bus.ToClip(kEffectPeak);
}

Clip CoinPick(int rate) {
    const Envelope first{0.002, 0.05, 0.6, 0.02};
    Note b = Tone(0.0, 0.06, 987.77, Wave::Square, 0.3, first);
    b.lowpass = 5000.0;
    Note b2 = Tone(0.0, 0.06, 987.77, Wave::Sine, 0.5, first);
    const Envelope ring{0.002, 0.15, 0.0, 0.22};
    // Starts 0.01 before the first note's release ends at 0.08, so the two pitches join without a
    // gap.
    Note e = Tone(0.07, 0.1, 1318.51, Wave::Square, 0.3, ring);
    e.lowpass = 5000.0;
    Note e2 = Tone(0.07, 0.1, 1318.51, Wave::Sine, 0.5, ring);
    return Render(rate, 0.65, {b, b2, e, e2});
}

Clip Shield(int rate) {
    Note sweep = Tone(0.0, 0.3, 300.0, Wave::Sine, 0.6, {0.04, 0.4, 0.7, 0.25});
    sweep.endFrequency = 1200.0;
    sweep.detune = 30.0; // the beating of the two voices is the shimmer
    Note high = Tone(0.0, 0.3, 600.0, Wave::Triangle, 0.25, {0.06, 0.4, 0.6, 0.25});
    high.endFrequency = 2400.0;
    high.detune = -25.0;
    Note breath = Tone(0.0, 0.2, 0.0, Wave::Noise, 0.25, {0.12, 0.2, 0.5, 0.3});
    // The two filters together leave a band between 2000 and 5000, and the slow attack lets it
    // swell like a breath.
    breath.highpass = 2000.0;
    breath.lowpass = 5000.0;
    return Render(rate, 0.65, {sweep, high, breath});
}

Clip Bomb(int rate) {
    Note blast = Tone(0.0, 0.15, 0.0, Wave::Noise, 1.0, {0.003, 0.25, 0.2, 0.7});
    // The filter closes as the noise fades, so the blast turns from a crack into a rumble. The
    // long release makes the clip about 0.855 long.
    blast.lowpass = 4000.0;
    blast.lowpassEnd = 150.0;
    Note thump = Tone(0.0, 0.1, 90.0, Wave::Sine, 0.9, {0.003, 0.2, 0.3, 0.45});
    thump.endFrequency = 35.0;
    return Render(rate, 0.8, {blast, thump});
}

} // namespace

// Holds the recipes themselves, not finished clips, so building the table renders no sound. The
// names are the keys of the sounds, so renaming one means changing the code that plays it.
std::vector<std::pair<std::string, engine::Synth::Recipe>> GameSounds::Table() {
    return {
        {"Button", Button},     {"BulletSelect", BulletSelect}, {"BulletUpgrade", BulletUpgrade},
        {"Purchase", Purchase}, {"ExtraLife", ExtraLife},       {"Gun", Gun},
        {"LevelUp", LevelUp},   {"CoinPick", CoinPick},         {"Shield", Shield},
        {"Bomb", Bomb},         {"BG1", MusicLoop::Compose}};
}

namespace {
const engine::SoundTable registration{GameSounds::Table()};
} // namespace
