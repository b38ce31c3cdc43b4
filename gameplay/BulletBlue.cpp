/*
 * Tints and launches the bullet on its first tick, then fixes its damage; a contact looks for an
 * "Enemy2" target.
 */
#include "gameplay/BulletBlue.h"

#include "engine/core/ClassRegistry.h"
#include "gameplay/BulletRules.h"
#include "gameplay/PauseMenu.h"

CHROMA_REGISTER(BulletBlue)

void BulletBlue::FirstTick() {
    BulletRules::PickTint(*this, 2);
    BulletRules::Launch(entity(), rb.Get(), speed);
    // Read once, before Damage needs it; later level changes miss this bullet.
    BulletLevel = PauseMenu::BlueBulletLevel;
    damage = BulletRules::Damage(BulletLevel, 25);
}

void BulletBlue::TriggerContact(engine::Entity& other) {
    BulletRules::Hit(entity(), other, EnemyTarget::Find(other, "Enemy2"), damage);
}
