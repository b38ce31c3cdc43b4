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

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Synth {
public:
    // Every clip the game's sound table names at 44100 Hz, each made when it is first asked for
    // (so the first sound does not wait for the music), or ahead of time after Prepare. The
    // clips live for the whole process, so devices may keep pointers to them.
    static const Synth& Builtin();
    // Starts making every built-in clip in the background, each on its own thread; asking for
    // a clip then waits for that clip alone, if it is not done yet. Again does nothing.
    static void Prepare();

    // Every built-in clip at the given rate, each made when first asked for.
    explicit Synth(int sampleRate = 44100);

    // The clip of that name, or nullptr when there is none; waits for it to be made.
    const Clip* Find(const std::string& name) const;
    // The clip of that name without waiting, or nullptr when there is none: the address is the
    // one Find gives, but the samples may still be being made on another thread (which this
    // starts when `make` and nothing has yet), so nothing may read them before IsMade says so.
    const Clip* Lookup(const std::string& name, bool make = true) const;
    // Whether one of this synth's clips is made and may be read; never waits.
    bool IsMade(const Clip* clip) const;
    // Every clip name, in the order listed above.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string name;
        Clip (*make)(int rate);
        std::unique_ptr<Clip> clip;    // filled by `made`, at an address that never moves
        std::shared_future<void> made; // valid once the clip is being made
    };
    Synth(int sampleRate, bool lazy);
    void Start(Entry& entry, std::launch how) const;

    int m_rate = 44100;
    mutable std::mutex m_lock;
    mutable std::vector<Entry> m_clips;
};

} // namespace engine
