#include "pickups/ScoreMultiply.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(ScoreMultiply)

void ScoreMultiply::FirstTick() {}

void ScoreMultiply::TriggerContact(engine::Entity&) {}
