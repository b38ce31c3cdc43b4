#include "feedback/RemoveEffect.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(RemoveEffect)

void RemoveEffect::Tick(float) {}
