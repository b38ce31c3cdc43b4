#include "enemies/Instantiate.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Instantiate)

void Instantiate::FirstTick() {}
