#include "gameplay/Bullet.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Bullet)

void Bullet::FirstTick() {}

void Bullet::TriggerContact(engine::Entity&) {}
