#include "enemies/EnemyGroup.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(EnemyGroup)

void EnemyGroup::Tick(float) {}
