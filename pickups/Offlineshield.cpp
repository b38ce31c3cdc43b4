/*
 * Keeps the shield on the ship's position and destroys the enemies it touches.
 */
#include "pickups/Offlineshield.h"

#include "feedback/AudioManager.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"

CHROMA_REGISTER(Offlineshield)

void Offlineshield::FirstTick() {
    Tick(0);
}

void Offlineshield::Tick(float) {
    if (engine::Entity* ship = Player.Get()) {
        const engine::Vec3 at = ship->Position();
        // Depth is fixed at 0 whatever the ship's; without a ship the shield stays put.
        entity().SetPosition({at.x, at.y, 0});
    }
}

void Offlineshield::TriggerContact(engine::Entity& other) {
    // The enemy goes with a bang and pays nothing.
    if (other.tag != "Enemy") {
        return;
    }
    AudioManager::PlayIn(world(), "Bomb");
    world().Destroy(other);
}
