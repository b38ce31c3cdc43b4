#pragma once
// The synthesiser's mixing bus: a buffer of floating-point samples that notes are rendered into
// and that becomes a Clip at the end, scaled to a chosen peak so nothing ever clips. A note is one
// oscillator (or noise) with a frequency glide, an envelope and simple filters; effects and the
// music loop are built from a handful of them. A wrapping bus renders whatever rings past its end
// back into its start, so a music loop made on it repeats without a seam.
//
// Everything here is deterministic: the noise comes from the bus's own seeded generator, so the
// same notes added in the same order always give the same samples.

#include "engine/audio/Clip.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack rises linearly to full level; the level then falls towards `sustain` with time constant
// `decay`; after the note's length it ramps linearly to silence over `release`.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 1.0;
    double release = 0.05;
};

struct Note {
    double start = 0.0;        // seconds from the start of the bus
    double length = 0.1;       // seconds before the release begins
    double frequency = 440.0;  // Hz at the start (ignored for noise)
    double endFrequency = 0.0; // Hz at the end of the release, gliding exponentially; 0: none
    Wave wave = Wave::Sine;
    double gain = 1.0;
    Envelope envelope;
    double lowpass = 0.0;    // Hz, two one-pole stages; 0: off
    double lowpassEnd = 0.0; // Hz at the end, gliding exponentially; 0: no glide
    double highpass = 0.0;   // Hz, one one-pole stage; 0: off
    double detune = 0.0;     // cents of a second, equally loud oscillator; 0: none
};

class SynthBus {
public:
    SynthBus(int sampleRate, double seconds, bool wrap, uint32_t seed = 0x9e3779b9u);

    int SampleRate() const { return m_rate; }
    size_t Size() const { return m_samples.size(); }

    // Renders the note into the bus. Parts past the end are dropped, or wrapped to the start on
    // a wrapping bus.
    void Add(const Note& note);

    // MIDI note number to Hz (69 = A4 = 440 Hz).
    static double Midi(double note);

    // The bus as 16-bit PCM scaled so its loudest sample sits at `peak` (a fraction of full
    // scale, at most 1). A silent bus gives silence.
    Clip ToClip(double peak) const;

private:
    double NextNoise();

    int m_rate;
    bool m_wrap;
    uint32_t m_noise;
    std::vector<float> m_samples;
};

} // namespace engine
