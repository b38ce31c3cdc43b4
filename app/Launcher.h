#pragma once
// The desktop launcher: sets the game up from the command line, then runs the one frame loop,
// with a window and sound, or headless (an exact frame time, no window, no audio device) for
// tests and bots. A script feeds touches, presses, typing and service answers at given times;
// state lines go to standard output, everything else to standard error.

#include "app/LaunchOptions.h"

#include "engine/base/FolderLock.h"
#include "engine/base/Result.h"
#include "engine/core/FrameProfile.h"

#include "engine/render/Opening.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>

class Autopilot;
class ReplayPlayer;
class ReplayViewer;
class RunRecorder;

namespace engine {
class AdClient;
class Canvas;
class Controls;
class FakeAdClient;
class FakeGamesClient;
class OnlineGamesClient;
class GamesClient;
class ReplayAdClient;
class ReplayGamesClient;
class ReplayTape;
struct ReplayEvent;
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
    // Points the engine at the data and configuration folders and takes the data folder for this
    // process; false (after a message, and a message box with a window) when another copy of
    // the game owns it.
    bool TakeDataFolder();
    bool Setup();
    // The one place that chooses the advertising and games clients (--services): the local
    // services, or the scriptable fakes that the script's "ads" and "games" lines drive.
    void MakeServiceClients();
    // Makes the world the frames run in, sized for the window or the headless screen, its keys
    // and pad following `controls` (none for a replay, which feeds the controls it recorded).
    void MakeWorld(int width, int height, const engine::Controls* controls = nullptr);
    // Opens the sound output the first world was made to wait for, after the first frame.
    void OpenSound();
    // The window's first frame is kept for the next start (engine::Opening) on the player's
    // own start alone, under the build and SDL that drew it; KeepOpening writes the one the
    // window took note of, if any.
    bool KeepsOpening() const;
    void KeepOpening();
    int Loop();
    // Whether this run prints state lines (--dump-every, or a script's dump lines).
    bool StateLinesAsked() const;
    // --replay: plays the recorded frames instead of the script, the bot and the devices.
    bool SetupReplay();
    int LoopReplay();
    // Recording: a run of the run scene starts from a fresh world, the state it starts from
    // written down, and ends on the frame that asks for another scene (or at the end).
    bool StartRun(const std::string& scene);
    void FinishRun();
    // Something from outside the game reached it: written to the run's replay.
    void Note(const engine::ReplayEvent& event);
    // Runs the script lines whose time has come; false (after a message) on a line that
    // cannot be carried out.
    bool RunScript(double now);
    // Carries out one script line; an error names the script and the line.
    engine::Outcome RunLine(const engine::ScriptCommand& command);
    void Dump();
    // --dump-every: a state line when the one due at `nextDump` has come, and the next one's
    // time.
    void DumpWhenDue(double now, double& nextDump, engine::FrameProfile* profile);
    bool TakeScreenshot();
    void Draw(engine::Canvas& canvas);
    // Stores the window's size and full-screen mode for the next start.
    void RememberWindow();

    LaunchOptions options_;
    // Held for the whole run; dropped last, after the world has saved.
    engine::FolderLock dataLock_;
    std::unique_ptr<engine::AdClient> ads_;
    std::unique_ptr<engine::GamesClient> games_;
    // The same clients when they are the fakes, else nullptr.
    engine::FakeAdClient* fakeAds_ = nullptr;
    engine::FakeGamesClient* fakeGames_ = nullptr;
    // The games client when it is the online one (--services online).
    engine::OnlineGamesClient* online_ = nullptr;
    std::unique_ptr<engine::Script> script_;
    size_t nextLine_ = 0;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<Autopilot> autopilot_;
    // Recording (--record, and every window run).
    bool recordRuns_ = false;
    std::shared_ptr<engine::ReplayTape> tape_;
    std::unique_ptr<engine::ReplayAdClient> recordAds_;
    std::unique_ptr<engine::ReplayGamesClient> recordGames_;
    std::unique_ptr<RunRecorder> run_;
    bool lastHolds_ = false;
    bool lastOverlay_ = false;
    int runsRecorded_ = 0;
    // Playing (--replay).
    std::unique_ptr<ReplayPlayer> player_;
    std::unique_ptr<ReplayViewer> viewer_;
    // --profile: the frame cost by phase, and when the first frame was done after launch.
    engine::FrameProfile profile_;
    std::chrono::steady_clock::time_point launched_ = std::chrono::steady_clock::now();
    double firstFrameSeconds_ = -1;
    std::unique_ptr<engine::Canvas> window_;
    std::future<engine::Result<engine::Opening>> openingRead_;
    std::future<engine::Outcome> openingWrite_; // waited for as the launcher ends
    std::unique_ptr<engine::Canvas> offscreen_;
    bool screenshotTaken_ = false;
    bool sdlVideo_ = false;
};
