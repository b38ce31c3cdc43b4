#pragma once
// A spawn point inside a multi-enemy template: on its first tick it sends one enemy, drawn at
// random from the first four of its templates, from its own position and rotation. The enemy
// stands on its own in the scene, not as a child of the formation. A spent spawn point that sits
// inside a formation (it has a parent) and has no children of its own then removes itself, so
// that the formation's root (an EnemyGroup) empties and goes once its enemies are gone.

#include "engine/core/Behaviour.h"
#include "engine/core/TemplateRef.h"

#include <cstdint>
#include <vector>

class Instantiate : public engine::Behaviour {
    CHROMA_COMPONENT(Instantiate)
public:
    std::vector<engine::TemplateRef> types; // the enemy templates to draw from (at least 4)
    int32_t random = 0;                     // the last draw, 0 to 3

    void Fields(engine::FieldVisitor& v) override {
        v("types", types);
        v("random", random);
    }

    // Draws the entry and spawns it at the spawn point.
    void FirstTick() override;
};
