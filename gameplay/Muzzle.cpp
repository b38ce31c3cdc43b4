/*
 * Scales the entity once by a random draw, then counts its lifetime down each tick and destroys
 * the entity when none is left.
 */
#include "gameplay/Muzzle.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(Muzzle)

void Muzzle::FirstTick() {
    // Four sizes, 0.8 to 1.1, so a stream of shots flickers.
    Rand = engine::Random::Range(0, 3);
    const float size = 0.8f + 0.1f * static_cast<float>(Rand);
    entity().SetLocalScale({size, size});
}

void Muzzle::Tick(float dt) {
    lifetime -= dt;
    if (lifetime <= 0) {
        world().Destroy(entity());
    }
}
