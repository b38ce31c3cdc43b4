/*
 * Starts the bullet's flight and fixes its damage on the first tick, then hands each contact to
 * BulletRules.
 */
#include "gameplay/BulletGreen.h"

#include "engine/core/ClassRegistry.h"
#include "gameplay/BulletRules.h"
#include "gameplay/PauseMenu.h"

CHROMA_REGISTER(BulletGreen)

void BulletGreen::FirstTick() {
    BulletRules::Launch(entity(), rb.Get(), speed);
    BulletLevel = PauseMenu::GreenBulletLevel;
    // At level 2 this gives (2 + 1) x 50 = 150.
    damage = BulletRules::Damage(BulletLevel, 50);
}

void BulletGreen::TriggerContact(engine::Entity& other) {
    BulletRules::Hit(entity(), other, EnemyTarget::Find(other, "Enemy3"), damage);
}
