/*
 * Passes each engine call on to the shared steps in EnemyRules along with the enemy itself;
 * creation, the frame tick and death also receive this kind's numbers and counters from kKind.
 */
#include "enemies/Enemy1.h"

#include "enemies/EnemyRules.h"
#include "engine/core/ClassRegistry.h"
#include "gameplay/PauseMenu.h"
#include "state/GameSaveLoad.h"

CHROMA_REGISTER(Enemy1, [](engine::ClassInfo<Enemy1>& c) {
    c.Method("TakeDamage", &Enemy1::TakeDamage);
    c.Method("Die", &Enemy1::Die);
})

namespace {
// At player level 3 with a doubler of 1 this gives 600 health, 60 score and 6 coins, and a speed
// of 103.
const EnemyRules::Kind kKind{
    .healthPerLevel = 200,
    .baseSpeed = 100,
    .barWidth = 1,
    .greenBelow = 0.3f,
    .shakesOnDeath = false,
    .lifetimeKills = &GameSaveLoad::RedBallsL,
    .tally = {&PauseMenu::Red_1, &PauseMenu::Red_4, &PauseMenu::Red_5, &PauseMenu::Red_6,
              &PauseMenu::Red_7},
};
} // namespace

void Enemy1::Created() {
    EnemyRules::Created(*this, kKind);
}

void Enemy1::FirstTick() {
    EnemyRules::FirstTick(*this);
}

void Enemy1::FixedTick(float dt) {
    EnemyRules::FixedTick(*this, dt);
}

void Enemy1::Tick(float dt) {
    EnemyRules::Tick(*this, kKind, dt);
}

void Enemy1::TriggerContact(engine::Entity& other) {
    EnemyRules::TriggerContact(*this, other);
}

void Enemy1::TakeDamage(int damage) {
    EnemyRules::TakeDamage(*this, damage);
}

void Enemy1::Die() {
    EnemyRules::Die(*this, kKind);
}

void Enemy1::Rammed() {
    // Ram removes the enemy only later in the frame, so a second call could still arrive before
    // that.
    if (FirstRam()) {
        EnemyRules::Ram(*this);
    }
}
