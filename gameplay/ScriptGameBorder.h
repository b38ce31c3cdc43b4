#pragma once
// A border of the play area that removes the bullets touching it; everything else passes.

#include "engine/core/Behaviour.h"

class ScriptGameBorder : public engine::Behaviour {
    CHROMA_COMPONENT(ScriptGameBorder)
public:
    void TriggerContact(engine::Entity& other) override;
};
