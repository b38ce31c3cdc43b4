#pragma once
// A game as the headless launcher runs it, for the benchmarks: throw-away data and settings
// folders, fresh process-wide fields, a seeded random source, the scriptable advertising and
// games services, a 1920x1080 screen and one scene loaded. Frames go by at 60 a second, the
// autopilot playing when asked.

#include "app/Autopilot.h"

#include "engine/ads/FakeAdClient.h"
#include "engine/core/World.h"
#include "engine/games/FakeGamesClient.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class GameSession {
public:
    static constexpr double kFrame = 1.0 / 60;

    GameSession(const std::string& scene, uint64_t seed, bool autopilot);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::World& world() { return *world_; }
    double now() const { return now_; }
    // The autopilot plays while this is set (when the session has one).
    bool autopilotPlays = true;

    // One frame: the autopilot (if any) moves, then the world runs.
    void Frame();
    void Frames(int count);
    // Clicks the UI button of that name; false when there is none.
    bool Press(const std::string& name);
    // Frames until the run's end screen shows (at most `limit` frames); false if it never does.
    bool PlayUntilEnd(int limit);

private:
    std::filesystem::path dir_;
    engine::FakeAdClient ads_;
    engine::FakeGamesClient games_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<Autopilot> autopilot_;
    double now_ = 0;
};
