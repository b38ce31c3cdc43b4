/*
 * Checks the child list every tick, so a root without children goes on its first.
 */
#include "enemies/EnemyGroup.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(EnemyGroup)

void EnemyGroup::Tick(float) {
    if (entity().Children().empty()) {
        world().Destroy(entity());
    }
}
