#include "enemies/Enemy3.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Enemy3)

void Enemy3::Created() {}

void Enemy3::FirstTick() {}

void Enemy3::FixedTick(float) {}

void Enemy3::Tick(float) {}

void Enemy3::TriggerContact(engine::Entity&) {}

void Enemy3::TakeDamage(int) {}

void Enemy3::Die() {}
