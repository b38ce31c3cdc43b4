// The whole game, headless: the autopilot playing Level01 for ten minutes of game time, and one
// frame of a run swarming with enemies (the spawn interval held at 0, the ship kept alive).

#include "GameSession.h"

#include "gameplay/Score.h"
#include "state/SaveSystem.h"

#include <benchmark/benchmark.h>

namespace {

// Ten minutes of play by the autopilot from a fresh save; the counter says how many times
// faster than real time the game runs.
void AutopilotRun(benchmark::State& state) {
    constexpr int kFrames = 600 * 60;
    for (auto _ : state) {
        GameSession game("Level01", 7, true);
        game.Frames(kFrames);
        benchmark::DoNotOptimize(game.world().time().frameCount);
    }
    state.counters["x real time"] =
        benchmark::Counter(600.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same ten minutes with the save file written as the game writes it: "raw" on the frame's
// thread, two fsyncs for every save, "writer" on the writer thread, joined before the clock
// stops. A save comes every few seconds of play (each coin asks for one), so the ratio is what
// the frame gains from not waiting for the disk.
template <bool Background> void AutopilotSaves(benchmark::State& state) {
    const int frames = int(state.range(0)) * 60;
    for (auto _ : state) {
        GameSession game("Level01", 7, true);
        SaveSystem::WriteInBackground(Background);
        game.Frames(frames);
        SaveSystem::WriteInBackground(false);
        benchmark::DoNotOptimize(game.world().time().frameCount);
    }
}

// Holds the run at its most crowded: a new enemy or formation every frame, and a ship that
// cannot die, until as many leave the screen as come in.
void HoldSwarm() {
    Score::CantDie = 1e9f;
    Score::EnemyTime = 0;
}

void SwarmFrame(benchmark::State& state) {
    GameSession game("Level01", 5, false);
    for (int i = 0; i < 20 * 60; ++i) {
        HoldSwarm();
        game.Frame();
    }
    for (auto _ : state) {
        HoldSwarm();
        game.Frame();
    }
    state.counters["entities"] = double(game.world().LiveCount());
}

const bool registered = [] {
    benchmark::RegisterBenchmark("game/autopilot-600s", AutopilotRun)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("game/swarm-frame", SwarmFrame)->Unit(benchmark::kMillisecond);
    for (auto* run : {benchmark::RegisterBenchmark("saves/raw", AutopilotSaves<false>),
                      benchmark::RegisterBenchmark("saves/writer", AutopilotSaves<true>)})
        run->Arg(600)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
