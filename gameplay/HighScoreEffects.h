#pragma once
// Marks the new-record effects of the play scene; it has no fields and does nothing itself.

#include "engine/core/Behaviour.h"

class HighScoreEffects : public engine::Behaviour {
    CHROMA_COMPONENT(HighScoreEffects)
};
