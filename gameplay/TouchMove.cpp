#include "gameplay/TouchMove.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(TouchMove)

void TouchMove::FirstTick() {}

void TouchMove::FixedTick(float) {}
