#pragma once
// Sends the enemies of a run from the right edge: every enemy spawn interval of the score
// keeper it draws one of nine templates, a single enemy at a random height or a multi-enemy
// formation at one of two fixed heights. Its waits run on game time, so it stands still while
// the run is paused or on the end screen.

#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"
#include "gameplay/PlayArea.h"

#include <cstdint>
#include <vector>

class EnemySpawner : public engine::Behaviour {
    CHROMA_COMPONENT(EnemySpawner)
public:
    std::vector<engine::TemplateRef> enemies;    // 0 to 3: single enemies; 4 to 8: formations
    engine::Vec2 spawnValues{0, PlayArea::kTop}; // y: top of the single enemies' height range
    float spawnWait = 0;    // wait between spawns, copied from the score keeper
    int32_t startWait = 0;  // wait before the first spawn, seconds
    bool stop = false;      // not read by this spawner
    int32_t randEnemy = 0;  // chosen entry of enemies, 0 to 8
    int32_t GroupRand = 0;  // height choice for a formation, 0 or 1
    float BigGroupsPos = 0; // spawn height of a formation, -2 or 0

    void Fields(engine::FieldVisitor& v) override {
        v("enemies", enemies);
        v("spawnValues", spawnValues);
        v("spawnWait", spawnWait);
        v("startWait", startWait);
        v("stop", stop);
        v("randEnemy", randEnemy);
        v("GroupRand", GroupRand);
        v("BigGroupsPos", BigGroupsPos);
    }

    // Starts the spawning routine.
    void FirstTick() override;
    // Refreshes the height range and the interval.
    void FixedTick(float dt) override;

private:
    // Waits startWait, then spawns and waits spawnWait until the stop condition holds.
    engine::Routine Run();
    // One draw of an entry and its height, and the spawn.
    void SpawnOne();
};
