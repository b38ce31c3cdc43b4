/*
 * Sums notes into a float buffer and converts the total to 16-bit at the end. For each sample, Add
 * takes an oscillator or noise value, runs it through the optional filters, scales it by gain and
 * envelope, and adds it to the buffer. Phase and filter state last for one Add call, but the noise
 * state carries over, so the order of noise notes changes the result. The sum may pass 1 freely,
 * since ToClip rescales by the loudest sample.
 */
#include "engine/audio/SynthBus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Band-limiting correction for the jumps of square and saw waves, so high notes do not alias.
double PolyBlep(double t, double dt) {
    // Only samples within one step dt of a jump are corrected. At the jump itself t = 0 gives -1,
    // which moves a saw from -1 to 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One period of the wave at phase t in [0, 1); dt is the phase step per sample.
double Oscillator(Wave wave, double t, double dt) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * t);
    case Wave::Triangle: {
        // Shifted so the wave starts at zero, like the sine.
        double u = t + 0.25;
        u -= std::floor(u);
        return 1.0 - 4.0 * std::abs(u - 0.5);
    }
    case Wave::Square: {
        // u is the phase measured from the falling jump at 0.5, so its correction is subtracted.
        double u = t + 0.5;
        u -= std::floor(u);
        return (t < 0.5 ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(u, dt);
    }
    case Wave::Saw:
        return 2.0 * t - 1.0 - PolyBlep(t, dt);
    case Wave::Noise:
        return 0.0;
    }
    return 0.0;
}

double EnvelopeLevel(const Envelope& e, double length, double t) {
    double level = 1.0;
    if (e.attack > 0.0 && t < e.attack)
        level = t / e.attack;
    else {
        const double since = t - e.attack;
        level =
            e.decay > 0.0 ? e.sustain + (1.0 - e.sustain) * std::exp(-since / e.decay) : e.sustain;
    }
    // The release scales whatever level the note has reached, even part-way up the attack. With
    // length 0.1 and release 0.05, t = 0.125 halves it.
    if (t > length) level *= e.release > 0.0 ? std::max(0.0, 1.0 - (t - length) / e.release) : 0.0;
    return level;
}

// Smoothing factor of a one-pole low-pass filter at the given cutoff.
double OnePole(double cutoff, double rate) {
    // The cutoff is capped at 0.45 of the rate, which is 19845 Hz at 44100.
    return 1.0 - std::exp(-kTwoPi * std::min(cutoff, rate * 0.45) / rate);
}

} // namespace

// A zero seed becomes 1, because xorshift never leaves zero. m_rate must stay declared before
// m_samples, whose size is computed from it.
SynthBus::SynthBus(int sampleRate, double seconds, bool wrap, uint32_t seed)
    : m_rate(sampleRate > 0 ? sampleRate : 44100), m_wrap(wrap), m_noise(seed ? seed : 1u),
      m_samples(size_t(std::max(0.0, std::round(seconds * m_rate))), 0.0f) {}

double SynthBus::Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double SynthBus::NextNoise() {
    // xorshift32: cheap, deterministic and plenty white for hats and explosions.
    m_noise ^= m_noise << 13;
    m_noise ^= m_noise >> 17;
    m_noise ^= m_noise << 5;
    return double(m_noise) / 2147483648.0 - 1.0;
}

void SynthBus::Add(const Note& note) {
    if (m_samples.empty()) return;
    const double rate = m_rate;
    const double total = note.length + note.envelope.release;
    const auto count = size_t(std::max(0.0, std::round(total * rate)));
    const auto first = int64_t(std::llround(note.start * rate));
    const auto size = int64_t(m_samples.size());

    // The glide is the logarithm of the ratio, so equal times cover equal musical intervals: 440
    // to 880 Hz gives 0.693, and halfway exp(0.347) puts the note near 622 Hz.
    const double glide = note.endFrequency > 0.0 && note.frequency > 0.0
                             ? std::log(note.endFrequency / note.frequency)
                             : 0.0;
    const double cutGlide = note.lowpass > 0.0 && note.lowpassEnd > 0.0
                                ? std::log(note.lowpassEnd / note.lowpass)
                                : 0.0;
    const double detuneRatio = std::pow(2.0, note.detune / 1200.0);

    double phase = 0.0, phase2 = 0.0;
    double low1 = 0.0, low2 = 0.0, high = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double progress = total > 0.0 ? t / total : 0.0;

        double value;
        if (note.wave == Wave::Noise) {
            value = NextNoise();
        } else {
            const double frequency = note.frequency * std::exp(glide * progress);
            const double dt = frequency / rate;
            value = Oscillator(note.wave, phase, dt);
            phase += dt;
            phase -= std::floor(phase);
            if (note.detune != 0.0) {
                const double dt2 = dt * detuneRatio;
                value = 0.5 * (value + Oscillator(note.wave, phase2, dt2));
                phase2 += dt2;
                phase2 -= std::floor(phase2);
            }
        }
        if (note.lowpass > 0.0) {
            const double a = OnePole(note.lowpass * std::exp(cutGlide * progress), rate);
            low1 += a * (value - low1);
            low2 += a * (low1 - low2);
            value = low2;
        }
        if (note.highpass > 0.0) {
            high += OnePole(note.highpass, rate) * (value - high);
            value -= high;
        }
        value *= note.gain * EnvelopeLevel(note.envelope, note.length, t);

        // The position is tested only after phase, noise and filters have advanced, so a note that
        // starts before the buffer enters it mid-sound, not from its beginning.
        int64_t index = first + int64_t(i);
        // Adding size handles negative positions, whose remainder is negative: with size 10, index
        // -3 becomes 7.
        if (m_wrap)
            index = ((index % size) + size) % size;
        else if (index < 0 || index >= size)
            continue;
        m_samples[size_t(index)] += float(value);
    }
}

Clip SynthBus::ToClip(double peak) const {
    Clip clip;
    clip.sampleRate = m_rate;
    clip.samples.resize(m_samples.size());
    float loudest = 0.0f;
    for (float s : m_samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0.0f) return clip;
    // Quiet buses are raised as well as loud ones lowered. A loudest sample of 2.0 at peak 0.5
    // gives a scale of 8191.75, so that sample becomes 16384.
    const double scale = std::clamp(peak, 0.0, 1.0) * 32767.0 / loudest;
    for (size_t i = 0; i < m_samples.size(); ++i) {
        const long value = std::lround(m_samples[i] * scale);
        clip.samples[i] = int16_t(std::clamp(value, -32767L, 32767L));
    }
    return clip;
}

} // namespace engine
