#include "enemies/Enemy1.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Enemy1)

void Enemy1::Created() {}

void Enemy1::FirstTick() {}

void Enemy1::FixedTick(float) {}

void Enemy1::Tick(float) {}

void Enemy1::TriggerContact(engine::Entity&) {}

void Enemy1::TakeDamage(int) {}

void Enemy1::Die() {}
