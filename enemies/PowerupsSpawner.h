#pragma once
// Sends a power-up from the right edge every 30 to 70 seconds of game time, picking one of
// four templates by fixed odds of 41, 30, 27 and 2 in 100, until its stop flag is set.

#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"

#include <cstdint>
#include <vector>

class PowerupsSpawner : public engine::Behaviour {
    CHROMA_COMPONENT(PowerupsSpawner)
public:
    std::vector<engine::TemplateRef> powerups; // the power-up templates by odds class (at least 4)
    engine::Vec2 spawnValues;                  // y forced to 0; not used otherwise
    float spawnWait = 30;                      // wait between spawns, drawn every fixed tick
    float spawnMostWait = 70;                  // longest wait, seconds
    float spawnLeastWait = 30;                 // shortest wait, seconds
    int32_t startWait = 0;                     // wait before the first spawn, seconds
    bool stop = false;                         // ends the routine when true
    int32_t random = 0;                        // chosen entry of powerups, 0 to 3
    int32_t ran = 0;                           // the odds draw, 0 to 99

    void Fields(engine::FieldVisitor& v) override {
        v("powerups", powerups);
        v("spawnValues", spawnValues);
        v("spawnWait", spawnWait);
        v("spawnMostWait", spawnMostWait);
        v("spawnLeastWait", spawnLeastWait);
        v("startWait", startWait);
        v("stop", stop);
        v("random", random);
        v("ran", ran);
    }

    // Starts the spawning routine.
    void FirstTick() override;
    // Refreshes the wait range and draws the next interval.
    void FixedTick(float dt) override;

private:
    // Waits startWait, then spawns and waits spawnWait until the stop condition holds.
    engine::Routine Run();
    // One draw of a power-up by its odds and of its height, and the spawn.
    void SpawnOne();
};
