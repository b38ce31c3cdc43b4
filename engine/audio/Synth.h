#pragma once
// The game's sounds, made by code at start-up: one clip for each sound name of the game's sound
// table. Effects are short synthesised notes with envelopes that start and end in silence; the
// music loop comes from MusicLoop. Everything is computed on the CPU and deterministic, so the
// same build always makes the same samples.
//
// Clips by name (exact, case-sensitive):
//   "Button"        soft click
//   "BulletSelect"  two quick rising blips
//   "BulletUpgrade" rising sweep with a sparkle on top
//   "Purchase"      two bright bell tones
//   "ExtraLife"     major arpeggio ending on a held note
//   "Gun"           laser "pew", a fast downward sweep
//   "LevelUp"       rising arpeggio into a held chord
//   "CoinPick"      coin "ding", a quick step up a fourth
//   "Shield"        shimmering upward sweep with a breath of noise
//   "Bomb"          noise burst with a low thump
//   "BG1"           the background music loop (15 s, seamless)

#include "engine/audio/Clip.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Synth {
public:
    // Every clip the game's sound table names, built once on first use. The clips live for the
    // whole process, so devices may keep pointers to them.
    static const Synth& Builtin();

    // Builds every built-in clip at the given rate; Builtin() uses 44100 Hz.
    explicit Synth(int sampleRate = 44100);

    // The clip of that name, or nullptr when there is none.
    const Clip* Find(const std::string& name) const;
    // Every clip name, in the order listed above.
    std::vector<std::string> Names() const;

private:
    std::vector<std::pair<std::string, Clip>> m_clips;
};

} // namespace engine
