#include "gameplay/HighScore.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(HighScore)

void HighScore::Created() {}

void HighScore::FirstTick() {}

void HighScore::Tick(float) {}
