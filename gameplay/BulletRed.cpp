#include "gameplay/BulletRed.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(BulletRed)

void BulletRed::FirstTick() {}

void BulletRed::TriggerContact(engine::Entity&) {}
