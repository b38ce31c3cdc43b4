// One Level01 frame with a crowd of N live entities on the screen: the four kinds of enemy spread
// over the enemies' band, the ship firing at them and unable to die. Enemies that die or fly off
// are replaced between frames (outside the clock), so every measured frame holds N entities.
// The cost of an entity should not grow with the crowd: the table at the end prints each size's
// time per entity against the smallest size's.

#include "GameSession.h"

#include "enemies/EnemyRules.h"
#include "engine/core/TemplateRef.h"
#include "gameplay/PlayArea.h"
#include "gameplay/Score.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

namespace {

// The single-enemy templates the spawner picks from.
const std::array<engine::TemplateRef, 4> kEnemies = {
    engine::TemplateRef("Enemy1"), engine::TemplateRef("Enemy2"), engine::TemplateRef("Enemy3"),
    engine::TemplateRef("Enemy4")};

class Crowd {
public:
    explicit Crowd(size_t size) : m_size(size), m_game("Level01", 9, false) {}

    // Spawns enemies until the scene holds the crowd's size; the first fill spreads them over
    // the band, later ones come in from the right as the spawner's do.
    void TopUp(bool spread) {
        std::uniform_real_distribution<float> x(PlayArea::kLeft, 10.0f);
        std::uniform_real_distribution<float> y(EnemyRules::kMinY, EnemyRules::kMaxY);
        std::uniform_int_distribution<size_t> kind(0, kEnemies.size() - 1);
        size_t live = m_game.world().LiveCount();
        while (live < m_size) {
            const float at = spread ? x(m_random) : 12.0f;
            if (!m_game.world().Spawn(kEnemies[kind(m_random)], {at, y(m_random), 0})) return;
            live += 2; // the enemy and its health bar
        }
    }

    void Frame() {
        // The ship cannot die and the game's own spawner stays quiet: the crowd is ours.
        Score::CantDie = 1e9f;
        Score::EnemyTime = 1e9f;
        m_game.Frame();
    }

    size_t Live() { return m_game.world().LiveCount(); }

private:
    size_t m_size;
    GameSession m_game;
    std::mt19937 m_random{2024};
};

void CrowdFrame(benchmark::State& state) {
    Crowd crowd(size_t(state.range(0)));
    // Past the start text, so the ship fires and the enemies fly.
    for (int i = 0; i < 4 * 60; ++i)
        crowd.Frame();
    crowd.TopUp(true);
    for (int i = 0; i < 30; ++i) {
        crowd.Frame();
        crowd.TopUp(false);
    }
    for (auto _ : state) {
        crowd.Frame();
        state.PauseTiming();
        crowd.TopUp(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["entities"] = double(crowd.Live());
}

const bool registered = [] {
    for (int size : {1000, 2000, 5000, 10000, 20000})
        benchmark::RegisterBenchmark("crowd/frame", CrowdFrame)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
