#pragma once
// The shield bubble drawn on the ship while the shield runs: it follows the ship and sounds
// when an enemy touches it. The ship itself kills that enemy.

#include "engine/core/Behaviour.h"
#include "engine/core/EntityRef.h"

class SheildPlayer : public engine::Behaviour {
    CHROMA_COMPONENT(SheildPlayer)
public:
    engine::EntityRef Player; // the ship, which the bubble follows

    void Fields(engine::FieldVisitor& v) override { v("Player", Player); }

    // Moves onto the ship.
    void FirstTick() override;
    // Follows the ship.
    void Tick(float dt) override;
    // An enemy touches the bubble: the shield sound.
    void TriggerContact(engine::Entity& other) override;
};
