#include "enemies/EnemySpawner.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(EnemySpawner)

void EnemySpawner::FirstTick() {}

void EnemySpawner::FixedTick(float) {}
