#include "pickups/Gems.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Gems)

void Gems::FirstTick() {}

void Gems::TriggerContact(engine::Entity&) {}

void Gems::Die() {}
