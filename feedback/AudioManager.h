#pragma once
// The sound manager: plays every sound of the game, effects and music alike, by name from its
// table. The first one created lives for the whole process on an entity kept across scene
// loads; a copy that a later scene carries removes itself when it is created. Callers play
// through PlayIn, which looks it up among the loaded entities at the moment of use.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "feedback/Sound.h"

#include <string>
#include <vector>

namespace engine {
class World;
}

class AudioManager : public engine::Behaviour {
    CHROMA_COMPONENT(AudioManager)
public:
    // The sound table; where two entries share a name the earlier one is played.
    std::vector<Sound> sounds;

    // The live sound manager; empty until the first one is created.
    static engine::Ref<AudioManager> instance;

    void Fields(engine::FieldVisitor& v) override { v("sounds", sounds); }

    void Created() override;

    // Starts the channel of the first entry named `name` (exact, case-sensitive) from the
    // beginning; logs the name followed by "  not found" when there is none.
    void Play(const std::string& name);

    // Plays `name` on the sound manager found among the entities active in `world` now;
    // nothing when the scene has none.
    static void PlayIn(engine::World& world, const std::string& name);
};

inline engine::Ref<AudioManager> AudioManager::instance;
