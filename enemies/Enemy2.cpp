#include "enemies/Enemy2.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Enemy2)

void Enemy2::Created() {}

void Enemy2::FirstTick() {}

void Enemy2::FixedTick(float) {}

void Enemy2::Tick(float) {}

void Enemy2::TriggerContact(engine::Entity&) {}

void Enemy2::TakeDamage(int) {}

void Enemy2::Die() {}
