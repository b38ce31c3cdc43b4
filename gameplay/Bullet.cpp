#include "gameplay/Bullet.h"

#include "engine/core/ClassRegistry.h"
#include "gameplay/BulletRules.h"

CHROMA_REGISTER(Bullet)

void Bullet::FirstTick() {
    BulletRules::PickTint(*this, 5);
    // Its damage is the template's own; only the flight is set here.
    BulletRules::Launch(entity(), rb2.Get(), speed);
}

void Bullet::TriggerContact(engine::Entity& other) {
    BulletRules::Hit(entity(), other, EnemyTarget::FindAnyKind(other), damage);
}
