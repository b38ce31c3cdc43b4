#include "gameplay/TouchMoveNew.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(TouchMoveNew)

void TouchMoveNew::FixedTick(float) {}
