#pragma once
// A single coin of a coin trail: it homes in on the ship, faster the longer the game clock has
// run since it appeared, and adds one coin to the purse when the ship touches it. It removes
// itself as soon as there is no ship left.

#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"

class Coin : public engine::Behaviour {
    CHROMA_COMPONENT(Coin)
public:
    engine::Ref<engine::Body> rb; // the coin's own body, found on the first tick
    engine::Vec2 dir;             // unit direction toward the ship, as last computed
    float timeStamp = 0;          // the game clock when the coin appeared, seconds

    void Fields(engine::FieldVisitor& v) override {
        v("rb", rb);
        v("dir", dir);
        v("timeStamp", timeStamp);
    }

    // Finds the body and notes the creation time.
    void FirstTick() override;
    // Steers toward the ship, or leaves when it is gone.
    void Tick(float dt) override;
    // The ship picks the coin up.
    void TriggerContact(engine::Entity& other) override;

    // The coin's speed relative to its base speed: the game clock divided by the creation
    // time, and 1 for a coin that appeared when the clock read 0.
    static float SpeedFactor(double clock, float createdAt);
};
