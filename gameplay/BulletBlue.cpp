#include "gameplay/BulletBlue.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(BulletBlue)

void BulletBlue::FirstTick() {}

void BulletBlue::TriggerContact(engine::Entity&) {}
