// Replays: a ten-minute autopilot run of Level01 recorded as a window run records it (the input
// tap, the services' stand-ins, a hash every second), then verified as `replay verify` plays
// it. The ship is kept alive so the run lasts the ten minutes. Counters: the recording's own
// cost per frame, in microseconds and as a share of a 60 Hz frame; the file's size; verify's
// processor time and its speed as a multiple of real time; each of the two set against its goal.

#include "app/Autopilot.h"
#include "app/ReplayCommand.h"
#include "app/RunRecorder.h"
#include "app/RunState.h"

#include "engine/ads/FakeAdClient.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/FrameService.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/games/FakeGamesClient.h"
#include "engine/platform/Settings.h"
#include "engine/replay/BuildId.h"
#include "engine/replay/ReplayAdClient.h"
#include "engine/replay/ReplayGamesClient.h"
#include "gameplay/Score.h"
#include "state/GameSaveLoad.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kFrames = 600 * 60;
constexpr double kFrame = 1.0 / 60;
// The goals: verify at 1,500 times real time (0.4 s of processor time for ten minutes), and
// the recording under 2 % of a frame.
constexpr double kVerifyGoal = 1500;
constexpr double kRecordGoalPercent = 2;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Recorded {
    engine::Replay replay;
    double recordingSeconds = 0; // spent in the recording's own work
};

Recorded RecordRun(uint64_t seed) {
    std::string pattern = std::filesystem::temp_directory_path() / "chroma-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("no temporary folder for the benchmark");
    }
    const std::filesystem::path dir = pattern;
    engine::Files::SetDataDirectory(dir / "data");
    engine::Files::SetConfigDirectory(dir / "config");
    engine::Settings::Reload();
    engine::ClassRegistry::Instance().ResetStatics();
    engine::Log::SetEcho(false);
    Score::CantDie = 1e9f;

    auto tape = std::make_shared<engine::ReplayTape>();
    engine::FakeAdClient ads;
    engine::FakeGamesClient games;
    engine::ReplayAdClient recordAds(tape, &ads);
    engine::ReplayGamesClient recordGames(tape, &games);
    engine::AdClient::Install(&recordAds);
    engine::GamesClient::Install(&recordGames);

    RunState::SettleSave();
    engine::Replay header;
    header.build = engine::BuildId::Get();
    header.scene = "Level01";
    header.seed = seed;
    header.start = RunState::CaptureFields();
    header.settings = RunState::CaptureSettings();
    engine::Random::Seed(seed);

    Recorded out;
    {
        engine::World world(engine::SceneLoader::Files());
        auto& input = world.systems().input();
        input.SetScreenSize(1920, 1080);
        input.SetTap([tape](const engine::InputFeed& feed) {
            tape->Record(engine::ReplayEvent::Of(static_cast<engine::ReplayEventType>(feed.kind),
                                                 feed.id, feed.flag, feed.x, feed.y));
        });
        world.HoldSceneLoads(true);
        if (!world.LoadSceneNow("Level01")) {
            throw std::runtime_error("Level01 does not load");
        }
        RunRecorder recorder(header, tape);
        Autopilot autopilot;
        autopilot.onPress = [tape](const std::string& button) {
            tape->Record(
                engine::ReplayEvent::Of(engine::ReplayEventType::Press, 0, 0, 0, 0, button));
        };
        bool holds = false;
        bool overlay = false;
        double now = 0;
        for (int f = 0; f < kFrames; ++f) {
            autopilot.Step(world, now);
            const auto start = std::chrono::steady_clock::now();
            bool held = false;
            for (engine::FrameService::Slot slot : engine::FrameService::kSlots) {
                const engine::FrameService* service = engine::FrameService::Installed(slot);
                held = held || (service && service->HoldsScreen());
            }
            if (held != holds) {
                holds = held;
                tape->Record(
                    engine::ReplayEvent::Of(engine::ReplayEventType::ServiceHolds, 0, held));
            }
            auto spent = std::chrono::steady_clock::now() - start;
            input.BeginFrame(kFrame);
            world.Frame(static_cast<float>(kFrame));
            now += kFrame;
            const auto after = std::chrono::steady_clock::now();
            if (world.OverlayTookInput() != overlay) {
                overlay = world.OverlayTookInput();
                tape->Record(
                    engine::ReplayEvent::Of(engine::ReplayEventType::OverlayInput, 0, overlay));
            }
            recorder.EndFrame(kFrame, world);
            spent += std::chrono::steady_clock::now() - after;
            out.recordingSeconds += std::chrono::duration<double>(spent).count();
            if (f % 600 == 0) {
                engine::Log::Take();
            }
            if (world.TakePendingScene()) {
                break; // the run ended (it should not, with the ship kept alive)
            }
        }
        out.replay = recorder.Finish(world, GameSaveLoad::scoreValue);
    }
    engine::AdClient::Install(nullptr);
    engine::GamesClient::Install(nullptr);
    engine::Log::Take();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return out;
}

void RecordAndVerify(benchmark::State& state) {
    Recorded recorded;
    double verifySeconds = 0;
    int status = -1;
    for (auto _ : state) {
        recorded = RecordRun(7);
        // Processor time: the machine may be busy with other work.
        const double start = CpuSeconds();
        const nlohmann::json line = ReplayCommand::Verify(recorded.replay, &status);
        verifySeconds += CpuSeconds() - start;
        if (status != 0) {
            state.SkipWithError(("verify: " + line.value("message", "")).c_str());
        }
    }
    const double frames = static_cast<double>(recorded.replay.frames.size());
    const double perFrame = recorded.recordingSeconds / frames;
    state.counters["run s"] = recorded.replay.Seconds();
    state.counters["record us/frame"] = perFrame * 1e6;
    const double recordPercent = 100 * perFrame / kFrame;
    state.counters["record % of frame"] = recordPercent;
    // Above 1 the recording costs more than its goal allows.
    state.counters["record / goal"] = recordPercent / kRecordGoalPercent;
    state.counters["file KiB"] = static_cast<double>(recorded.replay.Encode().size()) / 1024;
    const double verifySpeed =
        recorded.replay.Seconds() * static_cast<double>(state.iterations()) / verifySeconds;
    state.counters["verify x real time"] = verifySpeed;
    state.counters["verify cpu s"] = verifySeconds / static_cast<double>(state.iterations());
    // Below 1 verify is slower than its goal.
    state.counters["verify / goal"] = verifySpeed / kVerifyGoal;
}

const bool registered = [] {
    benchmark::RegisterBenchmark("replay/record-and-verify-600s", RecordAndVerify)
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(false)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
