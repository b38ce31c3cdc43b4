#include "gameplay/BulletYellow.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(BulletYellow)

void BulletYellow::FirstTick() {}

void BulletYellow::TriggerContact(engine::Entity&) {}
