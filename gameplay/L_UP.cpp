#include "gameplay/L_UP.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(L_UP)

void L_UP::Created() {}

void L_UP::Tick(float) {}
