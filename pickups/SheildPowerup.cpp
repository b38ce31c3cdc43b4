#include "pickups/SheildPowerup.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(SheildPowerup)

void SheildPowerup::FirstTick() {}

void SheildPowerup::TriggerContact(engine::Entity&) {}
