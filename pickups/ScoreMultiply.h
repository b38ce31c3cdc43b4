#pragma once
// The score-doubler pickup: it drifts in from the right, and when the ship touches it it asks
// the score keeper for a 20 s score doubler and counts one power-up for the records.

#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"

class ScoreMultiply : public engine::Behaviour {
    CHROMA_COMPONENT(ScoreMultiply)
public:
    engine::Ref<engine::Body> rb; // the pickup's own body, found on the first tick
    float speed = 3;              // drift speed, units per second

    void Fields(engine::FieldVisitor& v) override {
        v("rb", rb);
        v("speed", speed);
    }

    // Sets the drift once.
    void FirstTick() override;
    // The ship takes the doubler.
    void TriggerContact(engine::Entity& other) override;
};
