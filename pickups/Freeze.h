#pragma once
// The freeze pickup: it drifts in from the right, and when the ship touches it it shows the
// freeze effect, announces "FREEZE", asks the score keeper for a 20 s freeze of the enemies and
// counts one power-up for the records. It makes no sound.

#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/WorldText.h"

class Freeze : public engine::Behaviour {
    CHROMA_COMPONENT(Freeze)
public:
    engine::Ref<engine::Body> rb;        // the pickup's own body, found on the first tick
    float speed = 3;                     // drift speed, units per second
    engine::TemplateRef Object;          // the announcement spawned on pickup
    engine::Ref<engine::WorldText> Text; // the announcement template's text
    engine::TemplateRef Effect;          // the freeze effect spawned on pickup

    void Fields(engine::FieldVisitor& v) override {
        v("rb", rb);
        v("speed", speed);
        v("Object", Object);
        v("Text", Text);
        v("Effect", Effect);
    }

    // Sets the drift once.
    void FirstTick() override;
    // The ship takes the freeze.
    void TriggerContact(engine::Entity& other) override;
};
