/*
 * Ties Enemy4 to EnemyRules, which flies it, redraws its bar and settles hits, kills and rammings;
 * what is particular to this kind is the set of values in kKind.
 */
#include "enemies/Enemy4.h"

#include "enemies/EnemyRules.h"
#include "engine/core/ClassRegistry.h"
#include "gameplay/PauseMenu.h"
#include "state/GameSaveLoad.h"

CHROMA_REGISTER(Enemy4, [](engine::ClassInfo<Enemy4>& c) {
    c.Method("TakeDamage", &Enemy4::TakeDamage);
    c.Method("Die", &Enemy4::Die);
})

namespace {
// At level 1 the health is 2000 and the bar changes colour below 400. The speed is 99 plus the
// level, so it reaches the cap of 350 at level 251.
const EnemyRules::Kind kKind{
    .healthPerLevel = 2000,
    .baseSpeed = 99,
    .barWidth = 0.5f,
    .greenBelow = 0.2f,
    .shakesOnDeath = true,
    .lifetimeKills = &GameSaveLoad::YellowRectanglesL,
    .tally = {&PauseMenu::Yellow_1, &PauseMenu::Yellow_4, &PauseMenu::Yellow_5,
              &PauseMenu::Yellow_6, &PauseMenu::Yellow_7},
};
} // namespace

void Enemy4::Created() {
    EnemyRules::Created(*this, kKind);
}

void Enemy4::FirstTick() {
    EnemyRules::FirstTick(*this);
}

void Enemy4::FixedTick(float dt) {
    EnemyRules::FixedTick(*this, dt);
}

void Enemy4::Tick(float dt) {
    EnemyRules::Tick(*this, kKind, dt);
}

void Enemy4::TriggerContact(engine::Entity& other) {
    EnemyRules::TriggerContact(*this, other);
}

void Enemy4::TakeDamage(int damage) {
    EnemyRules::TakeDamage(*this, damage);
}

void Enemy4::Die() {
    // Pays the rewards only if the enemy is not already due for removal, so repeated calls add
    // nothing.
    EnemyRules::Die(*this, kKind);
}

void Enemy4::Rammed() {
    if (FirstRam()) {
        EnemyRules::Ram(*this);
    }
}
