#include "gameplay/DeadPlayer.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(DeadPlayer)

void DeadPlayer::FirstTick() {}

void DeadPlayer::Tick(float) {}
