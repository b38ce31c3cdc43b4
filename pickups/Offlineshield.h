#pragma once
// A shield that follows the ship and destroys every enemy it touches with the "Bomb" sound,
// without reward. Which entity carries it and when it is active is up to the scene.

#include "engine/core/Behaviour.h"
#include "engine/core/EntityRef.h"

class Offlineshield : public engine::Behaviour {
    CHROMA_COMPONENT(Offlineshield)
public:
    engine::EntityRef Player; // the ship, which the shield follows

    void Fields(engine::FieldVisitor& v) override { v("Player", Player); }

    // Moves onto the ship.
    void FirstTick() override;
    // Follows the ship.
    void Tick(float dt) override;
    // Removes an enemy it touches.
    void TriggerContact(engine::Entity& other) override;
};
