/*
 * Counts the lifetime down by each tick's time and destroys the entity at zero or below.
 */
#include "feedback/RemoveEffect.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"

CHROMA_REGISTER(RemoveEffect)

void RemoveEffect::Tick(float dt) {
    lifetime -= dt;
    if (lifetime <= 0) {
        world().Destroy(entity());
    }
}
