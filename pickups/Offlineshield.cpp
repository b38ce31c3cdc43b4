#include "pickups/Offlineshield.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Offlineshield)

void Offlineshield::FirstTick() {}

void Offlineshield::Tick(float) {}

void Offlineshield::TriggerContact(engine::Entity&) {}
