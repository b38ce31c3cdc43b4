#include "enemies/CoinSpawner.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(CoinSpawner)

void CoinSpawner::FirstTick() {}

void CoinSpawner::FixedTick(float) {}
