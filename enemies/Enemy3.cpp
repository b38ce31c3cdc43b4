/*
 * Joins Enemy3 to the steps in EnemyRules: health and rewards are fixed at creation, speed and the
 * health bar's starting values on the first tick, and later ticks and hits work from those.
 */
#include "enemies/Enemy3.h"

#include "enemies/EnemyRules.h"
#include "engine/core/ClassRegistry.h"
#include "gameplay/PauseMenu.h"
#include "state/GameSaveLoad.h"

CHROMA_REGISTER(Enemy3, [](engine::ClassInfo<Enemy3>& c) {
    c.Method("TakeDamage", &Enemy3::TakeDamage);
    c.Method("Die", &Enemy3::Die);
})

namespace {
// The bar's width is the health fraction times barWidth, so at half health its scale is 0.25; the
// counters are held as pointers so that one shared loop can raise them.
const EnemyRules::Kind kKind{
    .healthPerLevel = 1000,
    .baseSpeed = 99,
    .barWidth = 0.5f,
    .greenBelow = 0.3f,
    .shakesOnDeath = true,
    .lifetimeKills = &GameSaveLoad::GreenTrianglesL,
    .tally = {&PauseMenu::Green_1, &PauseMenu::Green_4, &PauseMenu::Green_5, &PauseMenu::Green_6,
              &PauseMenu::Green_7},
};
} // namespace

void Enemy3::Created() {
    EnemyRules::Created(*this, kKind);
}

void Enemy3::FirstTick() {
    EnemyRules::FirstTick(*this);
}

void Enemy3::FixedTick(float dt) {
    EnemyRules::FixedTick(*this, dt);
}

void Enemy3::Tick(float dt) {
    EnemyRules::Tick(*this, kKind, dt);
}

void Enemy3::TriggerContact(engine::Entity& other) {
    EnemyRules::TriggerContact(*this, other);
}

void Enemy3::TakeDamage(int damage) {
    EnemyRules::TakeDamage(*this, damage);
}

void Enemy3::Die() {
    EnemyRules::Die(*this, kKind);
}

void Enemy3::Rammed() {
    // Guards against a second explosion when both sides of one contact ask for the ramming.
    if (FirstRam()) {
        EnemyRules::Ram(*this);
    }
}
