#pragma once
// A border of the play area that removes everything touching it except the ship: enemies,
// coins, gems, pickups and bullets that leave the play area go here. The shields do not meet
// the borders, so a shield wave near an edge lives its whole time.

#include "engine/core/Behaviour.h"

class Border2 : public engine::Behaviour {
    CHROMA_COMPONENT(Border2)
public:
    void TriggerContact(engine::Entity& other) override;
};
