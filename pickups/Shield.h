#pragma once
// The shield wave of an extra life: spawned by the run controller, it follows the ship and
// grows without limit, wiping out every enemy it touches without reward.

#include "engine/core/Behaviour.h"
#include "engine/core/EntityRef.h"

class Shield : public engine::Behaviour {
    CHROMA_COMPONENT(Shield)
public:
    engine::EntityRef Player; // the ship, found on the first tick

    void Fields(engine::FieldVisitor& v) override { v("Player", Player); }

    // Finds the ship and moves onto it.
    void FirstTick() override;
    // Follows the ship and grows.
    void Tick(float dt) override;
    // Removes an enemy it touches.
    void TriggerContact(engine::Entity& other) override;
};
