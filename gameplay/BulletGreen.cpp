#include "gameplay/BulletGreen.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(BulletGreen)

void BulletGreen::FirstTick() {}

void BulletGreen::TriggerContact(engine::Entity&) {}
