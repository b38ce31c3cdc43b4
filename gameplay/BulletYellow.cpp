/*
 * Picks a tint, launches the bullet and fixes its damage on the first tick; contacts then go to
 * BulletRules.
 */
#include "gameplay/BulletYellow.h"

#include "engine/core/ClassRegistry.h"
#include "gameplay/BulletRules.h"
#include "gameplay/PauseMenu.h"

CHROMA_REGISTER(BulletYellow)

void BulletYellow::FirstTick() {
    BulletRules::PickTint(*this, 1);
    BulletRules::Launch(entity(), rb.Get(), speed);
    BulletLevel = PauseMenu::YellowBulletLevel;
    // At level 1 this gives (1 + 1) x 100 = 200.
    damage = BulletRules::Damage(BulletLevel, 100);
}

void BulletYellow::TriggerContact(engine::Entity& other) {
    BulletRules::Hit(entity(), other, EnemyTarget::Find(other, "Enemy4"), damage);
}
