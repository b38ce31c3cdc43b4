#include "enemies/Enemy4.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Enemy4)

void Enemy4::Created() {}

void Enemy4::FirstTick() {}

void Enemy4::FixedTick(float) {}

void Enemy4::Tick(float) {}

void Enemy4::TriggerContact(engine::Entity&) {}

void Enemy4::TakeDamage(int) {}

void Enemy4::Die() {}
