#pragma once
// Sends a coin trail from the right edge every 5 seconds of game time, one of four trail
// templates at a random height, until its stop flag is set.

#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"

#include <cstdint>
#include <vector>

class CoinSpawner : public engine::Behaviour {
    CHROMA_COMPONENT(CoinSpawner)
public:
    std::vector<engine::TemplateRef> CoinTrails; // the coin trails (at least 4)
    engine::Vec2 spawnValues;                    // y: centre of the trails' height range
    float spawnWait = 5;                         // wait between spawns, seconds
    float spawnMostWait = 5;                     // longest wait, seconds
    float spawnLeastWait = 5;                    // shortest wait, seconds
    int32_t startWait = 0;                       // wait before the first spawn, seconds
    bool stop = false;                           // ends the routine when true
    int32_t randCoin = 0;                        // chosen entry of CoinTrails, 0 to 3

    void Fields(engine::FieldVisitor& v) override {
        v("CoinTrails", CoinTrails);
        v("spawnValues", spawnValues);
        v("spawnWait", spawnWait);
        v("spawnMostWait", spawnMostWait);
        v("spawnLeastWait", spawnLeastWait);
        v("startWait", startWait);
        v("stop", stop);
        v("randCoin", randCoin);
    }

    // Starts the spawning routine.
    void FirstTick() override;
    // Refreshes the height range and the interval.
    void FixedTick(float dt) override;

private:
    // Waits startWait, then spawns and waits spawnWait until the stop condition holds.
    engine::Routine Run();
    // One draw of a trail and its height, and the spawn.
    void SpawnOne();
};
