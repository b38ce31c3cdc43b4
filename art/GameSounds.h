#pragma once
// The game's sounds, made by code: one recipe for each sound name of the game's sound table.
// Effects are short synthesised notes with envelopes that start and end in silence; the music
// loop comes from MusicLoop. Everything is computed on the CPU and deterministic, so the same
// build always makes the same samples.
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

#include "engine/audio/Synth.h"

#include <string>
#include <utility>
#include <vector>

class GameSounds {
public:
    // The sound table in the order above: each name with the recipe of its clip. It is
    // registered with the engine's synth before main.
    static std::vector<std::pair<std::string, engine::Synth::Recipe>> Table();
};
