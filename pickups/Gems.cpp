/*
 * Sets the gem drifting once and turns the ship's touch into a pickup.
 */
#include "pickups/Gems.h"

#include "feedback/AudioManager.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

#include <cmath>
#include <numbers>

CHROMA_REGISTER(Gems)

void Gems::FirstTick() {
    rb = entity().Get<engine::Body>();
    if (engine::Body* body = rb.Get()) {
        // Backwards along its own right-pointing axis: toward -x when unrotated.
        const float radians = entity().Rotation() * std::numbers::pi_v<float> / 180;
        // With speed 3 this gives (-3, 0) at rotation 0 and (0, -3) at 90 degrees.
        body->SetVelocity({-std::cos(radians) * speed, -std::sin(radians) * speed});
    }
}

void Gems::TriggerContact(engine::Entity& other) {
    if (other.tag == "Player") {
        Die();
    }
}

void Gems::Die() {
    AudioManager::PlayIn(world(), "CoinPick");
    const engine::Vec3 at = entity().Position();
    world().Spawn(GemPopup, at, 0);
    Wrapping::Increase(GameSaveLoad::Gem, 1);
    Wrapping::Increase(GameSaveLoad::PowerUps, 1);
    // Comes last, since the sound and the popup still need this entity's world and position.
    world().Destroy(entity());
}
