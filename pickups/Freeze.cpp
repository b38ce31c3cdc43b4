/*
 * Registers the Freeze component and defines its first-tick and contact callbacks.
 */
#include "pickups/Freeze.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Freeze)

void Freeze::FirstTick() {}

void Freeze::TriggerContact(engine::Entity&) {}
