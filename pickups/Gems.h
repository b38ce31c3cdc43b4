#pragma once
// A gem that drifts in from the right: touched by the ship it adds one gem to the balance and
// one to the lifetime power-up count, and leaves a floating gem text behind.

#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/TemplateRef.h"

class Gems : public engine::Behaviour {
    CHROMA_COMPONENT(Gems)
public:
    engine::Ref<engine::Body> rb; // the gem's own body, found on the first tick
    float speed = 3;              // drift speed, units per second
    engine::TemplateRef GemPopup; // the floating gem text spawned on pickup

    void Fields(engine::FieldVisitor& v) override {
        v("rb", rb);
        v("speed", speed);
        v("GemPopup", GemPopup);
    }

    // Sets the drift once.
    void FirstTick() override;
    // The ship picks the gem up.
    void TriggerContact(engine::Entity& other) override;

private:
    // The pickup: sound, popup, gem and power-up counts, and the gem's removal.
    void Die();
};
