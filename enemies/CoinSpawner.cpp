/*
 * A routine started on the first tick does the spawning, while the fixed tick keeps rewriting the
 * wait and the height centre it reads, so other values given to those fields do not last.
 */
#include "enemies/CoinSpawner.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(CoinSpawner)

namespace {
constexpr float kSpawnX = 15;
constexpr float kInterval = 5;
} // namespace

void CoinSpawner::FirstTick() {
    StartRoutine(Run());
}

void CoinSpawner::FixedTick(float) {
    spawnValues.y = 0;
    spawnMostWait = kInterval;
    spawnLeastWait = kInterval;
    spawnWait = engine::Random::Range(spawnLeastWait, spawnMostWait);
}

engine::Routine CoinSpawner::Run() {
    co_await engine::Wait(static_cast<float>(startWait));
    // The flag is read only between waits, so setting it during a wait still prevents the next
    // spawn.
    while (!stop) {
        SpawnOne();
        co_await engine::Wait(spawnWait);
    }
}

void CoinSpawner::SpawnOne() {
    randCoin = engine::Random::Range(0, 3);
    // With the centre at 0 the height lies between -3 and 2.
    const float y = engine::Random::Range(spawnValues.y - 3, spawnValues.y + 2);
    if (static_cast<size_t>(randCoin) < CoinTrails.size() && !CoinTrails[randCoin].Empty()) {
        world().Spawn(CoinTrails[randCoin], {kSpawnX, y, 0}, entity().Rotation());
    }
}
