/*
 * Supplies the numbers and kill counters of Enemy2 and leaves the behaviour to EnemyRules, whose
 * steps work directly on this object's fields and call back its own Die and Rammed.
 */
#include "enemies/Enemy2.h"

#include "enemies/EnemyRules.h"
#include "engine/core/ClassRegistry.h"
#include "gameplay/PauseMenu.h"
#include "state/GameSaveLoad.h"

CHROMA_REGISTER(Enemy2, [](engine::ClassInfo<Enemy2>& c) {
    c.Method("TakeDamage", &Enemy2::TakeDamage);
    c.Method("Die", &Enemy2::Die);
})

namespace {
// At level 2 with a doubler of 2 the health is 1000, the score reward 200 and the coin reward 20.
const EnemyRules::Kind kKind{
    .healthPerLevel = 500,
    .baseSpeed = 99,
    .barWidth = 1,
    .greenBelow = 0.3f,
    .shakesOnDeath = false,
    .lifetimeKills = &GameSaveLoad::BlueSquaresL,
    .tally = {&PauseMenu::Blue_1, &PauseMenu::Blue_4, &PauseMenu::Blue_5, &PauseMenu::Blue_6,
              &PauseMenu::Blue_7},
};
} // namespace

void Enemy2::Created() {
    EnemyRules::Created(*this, kKind);
}

void Enemy2::FirstTick() {
    EnemyRules::FirstTick(*this);
}

void Enemy2::FixedTick(float dt) {
    EnemyRules::FixedTick(*this, dt);
}

void Enemy2::Tick(float dt) {
    EnemyRules::Tick(*this, kKind, dt);
}

void Enemy2::TriggerContact(engine::Entity& other) {
    EnemyRules::TriggerContact(*this, other);
}

void Enemy2::TakeDamage(int damage) {
    // Damage of 600 against 500 health leaves -100, which counts as dead and leads to Die in the
    // same call.
    EnemyRules::TakeDamage(*this, damage);
}

void Enemy2::Die() {
    EnemyRules::Die(*this, kKind);
}

void Enemy2::Rammed() {
    if (FirstRam()) {
        EnemyRules::Ram(*this);
    }
}
