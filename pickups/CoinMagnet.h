#pragma once
// The coin-magnet pickup: it drifts in from the right and disappears when the ship touches it.
// Whatever else it does comes from its template.

#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"

class CoinMagnet : public engine::Behaviour {
    CHROMA_COMPONENT(CoinMagnet)
public:
    engine::Ref<engine::Body> rb; // the pickup's own body, found on the first tick
    float speed = 3;              // drift speed, units per second

    void Fields(engine::FieldVisitor& v) override {
        v("rb", rb);
        v("speed", speed);
    }

    // Sets the drift once.
    void FirstTick() override;
    // The ship takes the pickup.
    void TriggerContact(engine::Entity& other) override;
};
