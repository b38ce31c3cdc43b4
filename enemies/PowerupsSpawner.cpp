/*
 * Spawns from a routine that shares its interval with the fixed tick. The fixed tick resets the
 * wait limits to 30 and 70, whatever values they held before, and redraws the interval.
 */
#include "enemies/PowerupsSpawner.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "gameplay/PlayArea.h"

CHROMA_REGISTER(PowerupsSpawner)

namespace {
constexpr float kSpawnX = 12;
constexpr float kLowest = PlayArea::kBottom, kHighest = PlayArea::kTop;

// The entry for an odds draw from 0 to 99: 41, 30, 27 and 2 in 100.
int32_t EntryFor(int32_t draw) {
    // The bounds are cumulative: 0 to 40, 41 to 70, 71 to 97, then 98 and 99.
    if (draw <= 40) {
        return 0;
    }
    if (draw <= 70) {
        return 1;
    }
    return draw <= 97 ? 2 : 3;
}
} // namespace

void PowerupsSpawner::FirstTick() {
    StartRoutine(Run());
}

void PowerupsSpawner::FixedTick(float) {
    spawnMostWait = 70;
    spawnLeastWait = 30;
    spawnValues.y = 0;
    spawnWait = engine::Random::Range(spawnLeastWait, spawnMostWait);
}

engine::Routine PowerupsSpawner::Run() {
    co_await engine::Wait(static_cast<float>(startWait));
    while (!stop) {
        SpawnOne();
        // A stop set during this wait takes effect when it ends, before another spawn.
        co_await engine::Wait(spawnWait);
    }
}

void PowerupsSpawner::SpawnOne() {
    ran = engine::Random::Range(0, 99);
    random = EntryFor(ran);
    const float y = engine::Random::Range(kLowest, kHighest);
    if (static_cast<size_t>(random) < powerups.size() && !powerups[random].Empty()) {
        world().Spawn(powerups[random], {kSpawnX, y, 0}, entity().Rotation());
    }
}
