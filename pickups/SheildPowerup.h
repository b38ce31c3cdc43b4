#pragma once
// The shield pickup: it drifts in from the right, and when the ship touches it it announces
// "SHIELD", asks the score keeper for a 20 s shield and counts one power-up for the records.

#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/WorldText.h"

class SheildPowerup : public engine::Behaviour {
    CHROMA_COMPONENT(SheildPowerup)
public:
    engine::Ref<engine::Body> rb;        // the pickup's own body, found on the first tick
    float speed = 3;                     // drift speed, units per second
    engine::TemplateRef Object;          // the announcement spawned on pickup
    engine::Ref<engine::WorldText> Text; // the announcement template's text

    void Fields(engine::FieldVisitor& v) override {
        v("rb", rb);
        v("speed", speed);
        v("Object", Object);
        v("Text", Text);
    }

    // Sets the drift once.
    void FirstTick() override;
    // The ship takes the shield.
    void TriggerContact(engine::Entity& other) override;
};
