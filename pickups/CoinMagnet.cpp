/*
 * Gives the body its velocity once, on the first tick, and after that only waits for contact with
 * an entity tagged "Player".
 */
#include "pickups/CoinMagnet.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"

#include <cmath>
#include <numbers>

CHROMA_REGISTER(CoinMagnet)

void CoinMagnet::FirstTick() {
    rb = entity().Get<engine::Body>();
    if (engine::Body* body = rb.Get()) {
        // Backwards along its own right-pointing axis: toward -x when unrotated.
        const float radians = entity().Rotation() * std::numbers::pi_v<float> / 180;
        // With speed 3, rotation 0 gives (-3, 0) and rotation 90 about (0, -3).
        body->SetVelocity({-std::cos(radians) * speed, -std::sin(radians) * speed});
    }
}

void CoinMagnet::TriggerContact(engine::Entity& other) {
    if (other.tag == "Player") {
        world().Destroy(entity());
    }
}
