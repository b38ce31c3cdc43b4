/*
 * Runs a timed spawning loop as a routine started on the first tick. The fixed tick overwrites the
 * shared interval and height limit, and each pass of the loop reads their current values. A drawn
 * entry that is missing or empty uses up its turn without a spawn.
 */
#include "enemies/EnemySpawner.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "gameplay/Score.h"

CHROMA_REGISTER(EnemySpawner)

namespace {
constexpr float kSpawnX = 12;
constexpr size_t kChildLimit = 200; // the routine ends when the spawner has this many children
constexpr int kLastSingle = 3;      // entries 0 to 3 are single enemies, 4 to 8 formations
} // namespace

void EnemySpawner::FirstTick() {
    StartRoutine(Run());
}

void EnemySpawner::FixedTick(float) {
    spawnValues.y = PlayArea::kTop;
    spawnWait = Score::EnemyTime;
}

engine::Routine EnemySpawner::Run() {
    co_await engine::Wait(static_cast<float>(startWait));
    while (entity().Children().size() < kChildLimit) {
        SpawnOne();
        co_await engine::Wait(spawnWait);
    }
}

void EnemySpawner::SpawnOne() {
    randEnemy = engine::Random::Range(0, 8);
    // The range centres on -1: a spawnValues.y of 4 would give -6 to 4. Formations replace this
    // height below.
    const float y = engine::Random::Range(-2 - spawnValues.y, spawnValues.y);
    float height = y;
    if (randEnemy > kLastSingle) {
        GroupRand = engine::Random::Range(0, 1);
        BigGroupsPos = GroupRand == 1 ? -2.0f : 0.0f;
        height = BigGroupsPos;
    }
    if (static_cast<size_t>(randEnemy) < enemies.size() && !enemies[randEnemy].Empty()) {
        world().Spawn(enemies[randEnemy], {kSpawnX, height, 0}, entity().Rotation());
    }
}
