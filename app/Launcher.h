#pragma once
// The desktop launcher: sets the game up from the command line, then runs the one frame loop,
// with a window and sound, or headless (an exact frame time, no window, no audio device) for
// tests and bots. A script feeds touches, presses, typing and service answers at given times;
// state lines go to standard output, everything else to standard error.

#include "app/LaunchOptions.h"

#include "engine/base/Result.h"
#include "engine/core/FrameProfile.h"

#include <chrono>
#include <memory>
#include <string>

class Autopilot;

namespace engine {
class AdClient;
class Canvas;
class FakeAdClient;
class FakeGamesClient;
class GamesClient;
class Script;
struct ScriptCommand;
class World;
} // namespace engine

class Launcher {
public:
    explicit Launcher(LaunchOptions options);
    ~Launcher();

    // Runs until the time is up, the game quits, or the window closes; the exit status.
    int Run();

private:
    bool Setup();
    // The one place that chooses the advertising and games clients (--services): the local
    // services, or the scriptable fakes that the script's "ads" and "games" lines drive.
    void MakeServiceClients();
    int Loop();
    // Runs the script lines whose time has come; false (after a message) on a line that
    // cannot be carried out.
    bool RunScript(double now);
    // Carries out one script line; an error names the script and the line.
    engine::Outcome RunLine(const engine::ScriptCommand& command);
    void Dump();
    bool TakeScreenshot();
    void Draw(engine::Canvas& canvas);
    // Stores the window's size and full-screen mode for the next start.
    void RememberWindow();

    LaunchOptions options_;
    std::unique_ptr<engine::AdClient> ads_;
    std::unique_ptr<engine::GamesClient> games_;
    // The same clients when they are the fakes, else nullptr.
    engine::FakeAdClient* fakeAds_ = nullptr;
    engine::FakeGamesClient* fakeGames_ = nullptr;
    std::unique_ptr<engine::Script> script_;
    size_t nextLine_ = 0;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<Autopilot> autopilot_;
    // --profile: the frame cost by phase, and when the first frame was done after launch.
    engine::FrameProfile profile_;
    std::chrono::steady_clock::time_point launched_ = std::chrono::steady_clock::now();
    double firstFrameSeconds_ = -1;
    std::unique_ptr<engine::Canvas> window_;
    std::unique_ptr<engine::Canvas> offscreen_;
    bool screenshotTaken_ = false;
    bool sdlVideo_ = false;
};
