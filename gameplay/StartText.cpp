#include "gameplay/StartText.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(StartText)

void StartText::Created() {}

void StartText::Tick(float) {}
