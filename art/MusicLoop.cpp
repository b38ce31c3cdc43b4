#include "art/MusicLoop.h"

#include "engine/audio/SynthBus.h"

#include <array>

using engine::Clip;
using engine::Note;
using engine::SynthBus;
using engine::Wave;

namespace {

struct MelodyNote {
    double beat;   // within the bar
    double length; // in beats
    int midi;
};

struct Bar {
    std::array<int, 3> chord; // pad voicing, MIDI
    int bass;                 // root, MIDI
    std::vector<MelodyNote> melody;
};

// Am, F, C, G with smooth voice leading; the second pass climbs higher in the lead. Made before
// main, so it outlives the built-in synth, whose destruction at exit waits for a composing
// thread that may still be reading it.
const std::array<Bar, MusicLoop::kBars> kScore = {{
    {{57, 60, 64}, 45, {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 1, 72}, {3, 1, 69}}},
    {{57, 60, 65}, 41, {{0, 1.5, 72}, {1.5, 0.5, 74}, {2, 1, 76}, {3, 1, 72}}},
    {{55, 60, 64}, 48, {{0, 1, 67}, {1, 1, 72}, {2, 1.5, 76}, {3.5, 0.5, 74}}},
    {{55, 59, 62}, 43, {{0, 2, 74}, {2, 1, 71}, {3, 1, 67}}},
    {{57, 60, 64}, 45, {{0, 1, 81}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 76}}},
    {{57, 60, 65}, 41, {{0, 1, 77}, {1, 0.5, 76}, {1.5, 0.5, 74}, {2, 2, 72}}},
    {{55, 60, 64}, 48, {{0, 0.5, 72}, {0.5, 0.5, 74}, {1, 1, 76}, {2, 1, 79}, {3, 1, 76}}},
    {{55, 59, 62}, 43, {{0, 1.5, 74}, {1.5, 0.5, 72}, {2, 2, 71}}},
}};

} // namespace

Clip MusicLoop::Compose(int sampleRate) {
    const double beat = 60.0 / kBeatsPerMinute;
    const double barLength = 4.0 * beat;
    SynthBus bus(sampleRate, kBars * barLength, true, 0x5eedu);

    for (int b = 0; b < kBars; ++b) {
        const Bar& bar = kScore[size_t(b)];
        const double at = b * barLength;

        // Pad: the chord held through the bar, its release overlapping the next one.
        for (int midi : bar.chord) {
            Note pad;
            pad.start = at;
            pad.length = barLength - 0.1;
            pad.frequency = SynthBus::Midi(midi);
            pad.wave = Wave::Saw;
            pad.detune = 7.0;
            pad.gain = 0.07;
            pad.envelope = {0.35, 0.8, 0.7, 0.5};
            pad.lowpass = 1100.0;
            bus.Add(pad);
        }

        // Bass: eighth notes on the root, leaping an octave on the last one.
        for (int e = 0; e < 8; ++e) {
            Note bass;
            bass.start = at + e * beat * 0.5;
            bass.length = beat * 0.3;
            bass.frequency = SynthBus::Midi(bar.bass + (e == 7 ? 12 : 0));
            bass.wave = Wave::Square;
            bass.gain = e % 2 == 0 ? 0.28 : 0.22;
            bass.envelope = {0.004, 0.12, 0.5, 0.06};
            bass.lowpass = 520.0;
            bus.Add(bass);
        }

        // Lead melody, slightly detached.
        for (const MelodyNote& m : bar.melody) {
            Note lead;
            lead.start = at + m.beat * beat;
            lead.length = m.length * beat * 0.85;
            lead.frequency = SynthBus::Midi(m.midi);
            lead.wave = Wave::Square;
            lead.gain = 0.14;
            lead.envelope = {0.012, 0.25, 0.6, 0.09};
            lead.lowpass = 2600.0;
            bus.Add(lead);
        }

        // Arpeggio: sixteenths over the chord an octave up, very quiet.
        for (int s = 0; s < 16; ++s) {
            static constexpr std::array<int, 4> pattern = {0, 1, 2, 1};
            Note arp;
            arp.start = at + s * beat * 0.25;
            arp.length = beat * 0.08;
            arp.frequency = SynthBus::Midi(bar.chord[size_t(pattern[size_t(s % 4)])] + 12);
            arp.wave = Wave::Triangle;
            arp.gain = 0.05;
            arp.envelope = {0.003, 0.05, 0.3, 0.06};
            bus.Add(arp);
        }

        // Drums: kick on one and three (and a pickup before the next bar every other bar),
        // snare on two and four, hats on the eighths.
        std::vector<double> kicks = {0.0, 2.0};
        if (b % 2 == 1) kicks.push_back(3.5);
        for (double k : kicks) {
            Note kick;
            kick.start = at + k * beat;
            kick.length = 0.02;
            kick.frequency = 140.0;
            kick.endFrequency = 42.0;
            kick.gain = 0.55;
            kick.envelope = {0.002, 0.11, 0.0, 0.22};
            bus.Add(kick);
        }
        for (double s : {1.0, 3.0}) {
            Note snare;
            snare.start = at + s * beat;
            snare.length = 0.01;
            snare.wave = Wave::Noise;
            snare.gain = 0.22;
            snare.envelope = {0.001, 0.05, 0.0, 0.14};
            snare.lowpass = 6000.0;
            snare.highpass = 900.0;
            bus.Add(snare);
            Note body;
            body.start = snare.start;
            body.length = 0.01;
            body.frequency = 210.0;
            body.endFrequency = 160.0;
            body.gain = 0.15;
            body.envelope = {0.001, 0.04, 0.0, 0.08};
            bus.Add(body);
        }
        for (int h = 0; h < 8; ++h) {
            Note hat;
            hat.start = at + h * beat * 0.5;
            hat.length = 0.005;
            hat.wave = Wave::Noise;
            hat.gain = h % 2 == 1 ? 0.07 : 0.045;
            hat.envelope = {0.001, 0.015, 0.0, 0.035};
            hat.highpass = 7000.0;
            bus.Add(hat);
        }
    }
    return bus.ToClip(kPeak);
}
