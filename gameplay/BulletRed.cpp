/*
 * Picks a tint, launches the bullet and fixes its damage on the first tick; contacts then go to
 * BulletRules.
 */
#include "gameplay/BulletRed.h"

#include "engine/core/ClassRegistry.h"
#include "gameplay/BulletRules.h"
#include "gameplay/PauseMenu.h"

CHROMA_REGISTER(BulletRed)

void BulletRed::FirstTick() {
    BulletRules::PickTint(*this, 2);
    BulletRules::Launch(entity(), rb.Get(), speed);
    BulletLevel = PauseMenu::RedBulletLevel;
    // At level 3 this gives (3 + 1) x 10 = 40.
    damage = BulletRules::Damage(BulletLevel, 10);
}

void BulletRed::TriggerContact(engine::Entity& other) {
    BulletRules::Hit(entity(), other, EnemyTarget::Find(other, "Enemy1"), damage);
}
