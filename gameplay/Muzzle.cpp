#include "gameplay/Muzzle.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Muzzle)

void Muzzle::FirstTick() {}

void Muzzle::Tick(float) {}
