#pragma once
// The sound manager: plays every sound of the game, effects and music alike, by name from its
// table. The first one created lives for the whole process on an entity kept across scene
// loads; a copy that a later scene carries removes itself when it is created. Callers look it
// up among the loaded entities and call Play with a fixed name.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "feedback/Sound.h"

#include <string>
#include <vector>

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
};

inline engine::Ref<AudioManager> AudioManager::instance;
