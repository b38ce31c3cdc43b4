#include "pickups/SheildPlayer.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(SheildPlayer)

void SheildPlayer::FirstTick() {}

void SheildPlayer::Tick(float) {}

void SheildPlayer::TriggerContact(engine::Entity&) {}
