#include "enemies/PowerupsSpawner.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(PowerupsSpawner)

void PowerupsSpawner::FirstTick() {}

void PowerupsSpawner::FixedTick(float) {}
