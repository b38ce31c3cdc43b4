#include "pickups/SheildPlayer.h"

#include "feedback/AudioManager.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"

CHROMA_REGISTER(SheildPlayer)

void SheildPlayer::FirstTick() {
    Tick(0);
}

void SheildPlayer::Tick(float) {
    if (engine::Entity* ship = Player.Get()) {
        const engine::Vec3 at = ship->Position();
        entity().SetPosition({at.x, at.y, 0});
    }
}

void SheildPlayer::TriggerContact(engine::Entity& other) {
    // Only the sound: the ship itself kills the enemy that touched the bubble.
    if (other.tag != "Enemy") {
        return;
    }
    AudioManager::PlayIn(world(), "Shield");
}
