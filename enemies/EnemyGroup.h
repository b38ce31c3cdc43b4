#pragma once
// The root of a multi-enemy template: it holds the enemies of a formation as its children and
// removes itself once none of them is left, so an emptied formation does not linger.

#include "engine/core/Behaviour.h"

class EnemyGroup : public engine::Behaviour {
    CHROMA_COMPONENT(EnemyGroup)
public:
    // Destroys the root when it has no child entities left.
    void Tick(float dt) override;
};
