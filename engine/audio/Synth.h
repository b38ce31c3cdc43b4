#pragma once
// The synthesiser's clips by name. The engine composes none of them: the game registers a recipe
// for each of its sound names (see SoundTable), and a synth holds one clip for every registered
// recipe, made from it on first use or ahead of time, at the synth's sample rate. Recipes are
// plain functions of the rate, so the same build always makes the same samples.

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
    // Makes one clip at the sample rate it is given.
    using Recipe = Clip (*)(int sampleRate);

    // Adds a sound under a name, after those registered before it; a sound registered again
    // under the same name keeps its place and takes the new recipe. Sounds register before main;
    // a synth made before a registration does not have that sound.
    static void Register(const std::string& name, Recipe make);

    // Every registered clip at 44100 Hz, each made when it is first asked for (so the first
    // sound does not wait for the music), or ahead of time after Prepare. The clips live for the
    // whole process, so devices may keep pointers to them.
    static const Synth& Builtin();
    // Starts making every built-in clip in the background, each on its own thread; asking for
    // a clip then waits for that clip alone, if it is not done yet. Again does nothing.
    static void Prepare();

    // Every registered clip at the given rate, each made when first asked for.
    explicit Synth(int sampleRate = 44100);

    // The clip of that name, or nullptr when there is none; waits for it to be made.
    const Clip* Find(const std::string& name) const;
    // The clip of that name without waiting, or nullptr when there is none: the address is the
    // one Find gives, but the samples may still be being made on another thread (which this
    // starts when `make` and nothing has yet), so nothing may read them before IsMade says so.
    const Clip* Lookup(const std::string& name, bool make = true) const;
    // Whether one of this synth's clips is made and may be read; never waits.
    bool IsMade(const Clip* clip) const;
    // Every clip name, in the order the sounds registered.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string name;
        Recipe make;
        std::unique_ptr<Clip> clip;    // filled by `made`, at an address that never moves
        std::shared_future<void> made; // valid once the clip is being made
    };
    Synth(int sampleRate, bool lazy);
    void Start(Entry& entry, std::launch how) const;

    int m_rate = 44100;
    mutable std::mutex m_lock;
    mutable std::vector<Entry> m_clips;
};

// Registers a table of sounds, in its order, when it is constructed: a game's art holds one at
// namespace scope.
struct SoundTable {
    explicit SoundTable(const std::vector<std::pair<std::string, Synth::Recipe>>& sounds) {
        for (const auto& [name, make] : sounds)
            Synth::Register(name, make);
    }
};

} // namespace engine
