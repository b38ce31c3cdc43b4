#include "pickups/Shield.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(Shield)

namespace {

constexpr float kGrowth = 2.5f; // scale units per second on each axis

} // namespace

void Shield::FirstTick() {
    Player = world().FindWithTag("Player");
    if (engine::Entity* ship = Player.Get()) {
        const engine::Vec3 at = ship->Position();
        entity().SetPosition({at.x, at.y, 0});
    }
}

void Shield::Tick(float dt) {
    if (engine::Entity* ship = Player.Get()) {
        const engine::Vec3 at = ship->Position();
        entity().SetPosition({at.x, at.y, 0});
    }
    // The wave grows for as long as it lives; its template decides when it goes.
    const engine::Vec2 scale = entity().LocalScale();
    entity().SetLocalScale({scale.x + kGrowth * dt, scale.y + kGrowth * dt});
}

void Shield::TriggerContact(engine::Entity& other) {
    // Wiped out: no reward, no kill count, no sound.
    if (other.tag == "Enemy") {
        world().Destroy(other);
    }
}
