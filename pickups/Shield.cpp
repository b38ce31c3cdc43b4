#include "pickups/Shield.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Shield)

void Shield::FirstTick() {}

void Shield::Tick(float) {}

void Shield::TriggerContact(engine::Entity&) {}
