#include "app/Launcher.h"

#include "app/Autopilot.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayViewer.h"
#include "app/RunRecorder.h"
#include "app/RunState.h"

#include "engine/ads/FakeAdClient.h"
#include "engine/ads/LocalAdClient.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/DeferredAudioDevice.h"
#include "engine/audio/Synth.h"
#include "engine/base/Files.h"
#include "engine/base/FolderLock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Button.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/FieldJson.h"
#include "engine/core/InputField.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneRenderer.h"
#include "engine/core/StateHash.h"
#include "engine/core/StateLine.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/games/FakeGamesClient.h"
#include "engine/games/GamesCatalog.h"
#include "engine/games/LocalGamesClient.h"
#include "engine/games/OnlineGamesClient.h"

#include "engine/platform/ControlSettings.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Script.h"
#include "engine/platform/Settings.h"
#include "engine/render/Canvas.h"
#include "engine/render/Opening.h"
#include "engine/render/PictureCache.h"
#include "engine/render/PictureLibrary.h"
#include "engine/render/TextCache.h"
#include "engine/replay/BuildId.h"
#include "engine/replay/ReplayAdClient.h"
#include "engine/replay/ReplayGamesClient.h"
#include "engine/replay/ReplayShelf.h"
#include "engine/replay/ReplayTape.h"
#include "menus/ColourPaletteButton.h"
#include "menus/TextSizeButton.h"
#include "state/GameSaveLoad.h"
#include "state/SaveSystem.h"
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <future>
#include <iostream>
#include <random>

namespace {

// The scene the app opens with, and the engine's own test scene when the game has none yet.
constexpr const char* kIntroScene = "Intro";
constexpr const char* kFallbackScene = "Sandbox";
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// The window's size and full-screen mode, remembered in the stored settings.
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kFullscreenKey = "Fullscreen";
// A script finger is a touchscreen finger of its own, apart from the mouse and the keys.
constexpr int64_t kScriptFinger = 0x5c1;
constexpr double kEpsilon = 1e-6;
// The scene whose runs are recorded.
constexpr const char* kRunScene = "Level01";

// One handler per script action, gathered into one visitor: an action with no handler does not
// compile.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

Launcher::Launcher(LaunchOptions options) : options_(std::move(options)) {}

void Launcher::RememberWindow() {
    if (!window_) {
        return;
    }
    const bool fullscreen = window_->IsFullscreen();
    auto remember = [](const char* key, int value) {
        if (!engine::Settings::HasKey(key) || engine::Settings::GetInt(key) != value) {
            engine::Settings::SetInt(key, value);
        }
    };
    remember(kFullscreenKey, fullscreen ? 1 : 0);
    if (!fullscreen) {
        // The size the window really has, not the one SDL was asked for.
        const auto [w, h] = window_->ShownWindowSize();
        if (w > 0 && h > 0) {
            remember(kWindowWidthKey, w);
            remember(kWindowHeightKey, h);
        }
    }
}

Launcher::~Launcher() {
    if (!player_) {
        RememberWindow();
    }
    if (openingWrite_.valid()) {
        if (const engine::Outcome written = openingWrite_.get(); !written) {
            engine::Log::Warning("the window's first frame is not kept: " +
                                 written.error().Message());
        }
    }
    // The world goes first: its behaviours save and stop their sounds while the services and
    // the platform still exist. The last save is on disk before anything else goes, a
    // replay's folder included: a quit or a termination signal ends here.
    world_.reset();
    SaveSystem::WriteInBackground(false);
    recordAds_.reset();
    recordGames_.reset();
    player_.reset();
    offscreen_.reset();
    window_.reset();
    fakeAds_ = nullptr;
    fakeGames_ = nullptr;
    ads_.reset();
    games_.reset();
    engine::Platform::Stop();
}

bool Launcher::TakeDataFolder() {
    if (!options_.dataDir.empty()) {
        engine::Files::SetDataDirectory(options_.dataDir);
    }
    if (!options_.configDir.empty()) {
        engine::Files::SetConfigDirectory(options_.configDir);
    }
    // Taken before anything is read or tidied in either folder, so a refused copy changes
    // nothing. A run that plays a replay back writes none of the player's files (it plays in a
    // folder of its own) and takes no lock.
    if (!options_.replay.empty()) {
        return true;
    }
    dataLock_ = engine::FolderLock::Take(engine::Files::DataDirectory());
    switch (dataLock_.state()) {
    case engine::FolderLock::State::Held:
        return true;
    case engine::FolderLock::State::Unavailable:
        // A folder where no lock can be made cannot take a save either; the game runs on and
        // says so when it saves.
        engine::Log::Warning("The data folder cannot be locked: " + dataLock_.reason());
        return true;
    case engine::FolderLock::State::Busy:
        break;
    }
    const std::string folder = engine::Files::DataDirectory().string();
    std::cerr << "chroma-strike: the data folder " << folder
              << " is in use by another copy of the game; this one changed nothing and ends\n";
    if (!options_.headless) {
        engine::Platform::ShowStartupError(
            "Chroma Strike is already running",
            "Another copy of Chroma Strike is using the player's data in\n" + folder +
                "\n\nSwitch to that copy, or close it and start the game again.");
    }
    return false;
}

bool Launcher::Setup() {
    engine::Settings::Reload();
    ColourPaletteButton::Apply();
    TextSizeButton::Apply();
    std::string controlsProblem;
    const engine::Controls controls = engine::ControlSettings::Load(&controlsProblem);
    if (!controlsProblem.empty()) {
        engine::Log::Warning(controlsProblem);
    }
    if (options_.seed) {
        engine::Random::Seed(*options_.seed);
    }
    if (!options_.script.empty()) {
        auto script = engine::Script::Load(options_.script);
        if (!script) {
            std::cerr << "chroma-strike: " << script.error().Message() << "\n";
            return false;
        }
        script_ = std::make_unique<engine::Script>(std::move(*script));
    }
    if (!options_.headless) {
        // The pictures are made (or read from their cache) and the text library loaded while the
        // window opens and the scene loads; the sounds wait for the first frame (below), since no
        // play waits for its clip.
        engine::PictureLibrary::Prepare(engine::PictureCache::DefaultPath().string());
        engine::TextCache::Prepare();
    }
    if (KeepsOpening()) {
        // Read while the window opens; only a start that opens as the last one did uses it.
        openingRead_ = std::async(std::launch::async, [] {
            return engine::Opening::Read(engine::Opening::DefaultPath(), engine::BuildId::Get());
        });
    }
    engine::Platform::CatchTermination();
    // Saves go to disk on a thread of their own; the frame never waits for the disk.
    SaveSystem::WriteInBackground(true);
    if (!engine::Platform::Start(options_.headless)) {
        return false;
    }
    if (options_.replay.empty()) {
        MakeServiceClients();
    }

    int width = options_.width;
    int height = options_.height;
    if (!options_.headless) {
        if (!options_.sizeGiven) {
            width = std::clamp(engine::Settings::GetInt(kWindowWidthKey, kWindowWidth), 320, 16384);
            height =
                std::clamp(engine::Settings::GetInt(kWindowHeightKey, kWindowHeight), 180, 16384);
        }
        window_ = engine::Canvas::OpenWindow("Chroma Strike", width, height);
        if (!window_) {
            std::cerr << "chroma-strike: no window could be opened (try --headless)\n";
            return false;
        }
        // The picture is drawn at the window's own pixel size, so text stays crisp at every
        // size; the UI and the camera lay themselves out for it every frame.
        window_->SetFullscreen(engine::Settings::GetInt(kFullscreenKey, 0) == 1);
        width = window_->Width();
        height = window_->Height();
        if (openingRead_.valid()) {
            auto opening = openingRead_.get();
            if (!opening || !window_->UseOpening(std::move(*opening))) {
                window_->KeepOpening();
            }
        }
    }
    if (!options_.replay.empty()) {
        return SetupReplay();
    }
    if (options_.autopilot) {
        autopilot_ = std::make_unique<Autopilot>();
        autopilot_->onPress = [this](const std::string& button) {
            Note(engine::ReplayEvent::Of(engine::ReplayEventType::Press, 0, 0, 0, 0, button));
        };
        autopilot_->mayPlay = [this] { return !online_ || online_->TicketReady(); };
    }
    // Every run a player plays in a window is kept; --record keeps any run.
    recordRuns_ =
        !options_.record.empty() || !options_.headless || options_.services == ServiceKind::Online;
    MakeWorld(width, height, &controls);

    std::string scene = options_.scene;
    if (scene.empty()) {
        const auto intro =
            engine::Files::GameDataDirectory() / "scenes" / (std::string(kIntroScene) + ".json");
        scene = std::filesystem::exists(intro) ? kIntroScene : kFallbackScene;
    }
    if (recordRuns_ && scene == kRunScene) {
        return StartRun(scene);
    }
    const engine::Outcome loaded = world_->LoadSceneNow(scene);
    if (!loaded) {
        std::cerr << "chroma-strike: " << loaded.error().Message() << "\n";
        return false;
    }
    return true;
}

bool Launcher::StateLinesAsked() const {
    if (options_.dumpEvery) {
        return true;
    }
    if (player_) {
        const auto& frames = player_->replay().frames;
        return std::any_of(frames.begin(), frames.end(), [](const engine::ReplayFrame& frame) {
            return std::any_of(frame.events.begin(), frame.events.end(), [](const auto& event) {
                return event.type == engine::ReplayEventType::Dump;
            });
        });
    }
    if (!script_) {
        return false;
    }
    const auto& commands = script_->Commands();
    return std::any_of(commands.begin(), commands.end(), [](const engine::ScriptCommand& command) {
        return std::holds_alternative<engine::ScriptDump>(command.action);
    });
}

void Launcher::MakeWorld(int width, int height, const engine::Controls* controls) {
    world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    auto& systems = world_->systems();
    if (window_ && firstFrameSeconds_ < 0) {
        // Opening the sound output can take longer than the first frame: it opens once that
        // frame is on the screen (OpenSound), and what is played until then waits for it.
        systems.SetAudio(
            std::make_unique<engine::DeferredAudioDevice>(&engine::AudioDevice::OpenMixer));
    } else if (window_) {
        systems.SetAudio(engine::AudioDevice::OpenMixer());
    }
    systems.screenWidth = width;
    systems.screenHeight = height;
    systems.input().SetScreenSize(width, height);
    if (controls) {
        systems.input().SetControls(*controls);
    }
    systems.keepSoundsPlayed = StateLinesAsked();
    world_->HoldSceneLoads(recordRuns_ || player_);
    world_->SetProfile(options_.profile ? &profile_ : nullptr);
}

bool Launcher::KeepsOpening() const {
    // The player's own start: the intro in a window at the size the settings keep.
    return !options_.headless && options_.replay.empty() && options_.scene.empty();
}

void Launcher::KeepOpening() {
    std::optional<engine::Opening> opening = window_->TakeOpening();
    if (!opening) {
        return;
    }
    // Written off the frame's thread; the launcher waits for it as it ends, and says there
    // why it failed, if it did.
    openingWrite_ = std::async(std::launch::async, [opening = std::move(*opening)] {
        return opening.Write(engine::Opening::DefaultPath(), engine::BuildId::Get());
    });
}

void Launcher::OpenSound() {
    if (auto* deferred = dynamic_cast<engine::DeferredAudioDevice*>(&world_->systems().audio())) {
        deferred->Open();
    }
}

void Launcher::Note(const engine::ReplayEvent& event) {
    if (run_) {
        tape_->Record(event);
    }
}

bool Launcher::StartRun(const std::string& scene) {
    FinishRun();
    const int width = world_->systems().screenWidth;
    const int height = world_->systems().screenHeight;
    // The keys and pad follow the controls the world before followed: those read at start, as
    // the Controls screen has changed (and stored) them since.
    const engine::Controls controls = world_->systems().input().controls();
    // The world before goes first: its scene saves as it is left.
    world_.reset();
    RunState::SettleSave();

    engine::Replay header;
    header.build = engine::BuildId::Get();
    header.scene = scene;
    header.seed = options_.seed ? *options_.seed
                                : std::random_device{}() * 0x100000000ULL + std::random_device{}();
    header.run = options_.runId;
    // A run on the online service starts from the server's ticket, so its replay can be
    // verified there; without a fresh one it stays on this machine, not verified.
    if (online_ && !options_.seed && options_.runId.empty()) {
        if (auto ticket = online_->TakeTicket()) {
            header.seed = ticket->seed;
            header.run = ticket->run;
        } else if (!online_->AccountName().empty()) {
            engine::Log::Info("Games: this run has no run ticket from the server; it is not "
                              "verified and stays on this machine");
        }
    }
    header.width = width;
    header.height = height;
    header.start = RunState::CaptureFields();
    header.settings = RunState::CaptureSettings();
    engine::Random::Seed(header.seed);

    tape_ = std::make_shared<engine::ReplayTape>();
    recordAds_ = std::make_unique<engine::ReplayAdClient>(tape_, ads_.get());
    recordGames_ = std::make_unique<engine::ReplayGamesClient>(tape_, games_.get());
    engine::AdClient::Install(recordAds_.get());
    engine::GamesClient::Install(recordGames_.get());
    lastHolds_ = false;
    lastOverlay_ = false;

    MakeWorld(width, height, &controls);
    world_->systems().input().SetTap([tape = tape_](const engine::InputFeed& feed) {
        tape->Record(engine::ReplayEvent::Of(static_cast<engine::ReplayEventType>(feed.kind),
                                             feed.id, feed.flag, feed.x, feed.y));
    });
    run_ = std::make_unique<RunRecorder>(std::move(header), tape_);
    if (const engine::Outcome loaded = world_->LoadSceneNow(scene); !loaded) {
        std::cerr << "chroma-strike: " << loaded.error().Message() << "\n";
        return false;
    }
    return true;
}

void Launcher::FinishRun() {
    if (!run_) {
        return;
    }
    engine::Replay replay = run_->Finish(*world_, GameSaveLoad::scoreValue);
    run_.reset();
    world_->systems().input().SetTap(nullptr);
    recordAds_.reset();
    recordGames_.reset();
    engine::AdClient::Install(ads_.get());
    engine::GamesClient::Install(games_.get());
    if (replay.frames.empty()) {
        return;
    }
    ++runsRecorded_;
    if (online_ && !replay.run.empty() && options_.runId.empty()) {
        online_->SubmitRun(replay.run, replay.Encode());
    }
    if (!options_.record.empty()) {
        std::filesystem::path path = options_.record;
        if (runsRecorded_ > 1) {
            path.replace_filename(path.stem().string() + "-" + std::to_string(runsRecorded_) +
                                  path.extension().string());
        }
        if (const engine::Outcome written = replay.Write(path); !written) {
            std::cerr << "chroma-strike: the replay was not saved: " << written.error().Message()
                      << "\n";
        } else {
            engine::Log::Info("Replay saved to " + path.string() + " (score " +
                              std::to_string(replay.score) + ", hash " +
                              engine::HashHex(replay.finalHash) + ")");
        }
    }
    if (!options_.headless) {
        const auto kept = engine::ReplayShelf::Keep(replay, std::time(nullptr));
        if (!kept) {
            engine::Log::Warning("The replay was not kept: " + kept.error().Message());
        } else {
            engine::Log::Info("Replay kept as " + kept->string() + " (score " +
                              std::to_string(replay.score) + ", hash " +
                              engine::HashHex(replay.finalHash) + ")");
        }
    }
}

namespace {

// The online games server that config/games.json names ("server", "ca"), if any; the command
// line's --games-server and --games-ca go over it.
engine::OnlineGamesClient::Server ConfiguredServer(const LaunchOptions& options) {
    engine::OnlineGamesClient::Server server;
    if (auto text = engine::Files::ReadText(engine::GamesCatalog::ShippedPath(), 1 << 20)) {
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        if (json.is_object() && json.contains("server") && json["server"].is_string()) {
            server.url = json["server"].get<std::string>();
            if (json.contains("ca") && json["ca"].is_string()) {
                server.ca = json["ca"].get<std::string>();
            }
        }
    }
    if (!options.gamesServer.empty()) {
        server.url = options.gamesServer;
    }
    if (!options.gamesCa.empty()) {
        server.ca = options.gamesCa;
    }
    return server;
}

} // namespace

void Launcher::MakeServiceClients() {
    const engine::OnlineGamesClient::Server server = ConfiguredServer(options_);
    ServiceKind kind = options_.Services();
    if (!options_.services && !options_.headless && !server.url.empty()) {
        kind = ServiceKind::Online;
    }
    if (kind == ServiceKind::Online && server.url.empty()) {
        engine::Log::Warning("Games: no games server named (--games-server or config/games.json); "
                             "the games service stays on this machine");
        kind = ServiceKind::Local;
    }
    if (kind == ServiceKind::Local || kind == ServiceKind::Online) {
        // The local services, as a desktop player meets them. The games service keeps its
        // records beside the save file and offers the game's player name at sign-in.
        ads_ = std::make_unique<engine::LocalAdClient>();
        std::unique_ptr<engine::LocalGamesClient> games;
        if (kind == ServiceKind::Online) {
            auto online = std::make_unique<engine::OnlineGamesClient>(
                engine::Files::DataDirectory(), engine::GamesCatalog::Shipped(), server);
            online_ = online.get();
            games = std::move(online);
        } else {
            games = std::make_unique<engine::LocalGamesClient>(
                engine::Files::DataDirectory() / "games.db", engine::GamesCatalog::Shipped());
        }
        games->SetNameSource([online = online_] {
            // Signed in to an account on the online service: its name is the player's there.
            if (online && !online->AccountName().empty()) {
                return online->AccountName();
            }
            // The intro signs in before the main menu has loaded the save; until it has, the
            // name is the one in the save file.
            if (GameSaveLoad::PlayerName) {
                return *GameSaveLoad::PlayerName;
            }
            const auto loaded = SaveSystem::LoadPlayer();
            return loaded && *loaded ? (*loaded)->playername.value_or("") : std::string();
        });
        games_ = std::move(games);
    }
    if (!ads_) {
        // The fakes answer as scripted (the "ads" and "games" lines); with no script they stay
        // quiet and record what the game asked.
        auto fake = std::make_unique<engine::FakeAdClient>();
        fakeAds_ = fake.get();
        ads_ = std::move(fake);
    }
    if (!games_) {
        auto fake = std::make_unique<engine::FakeGamesClient>();
        fakeGames_ = fake.get();
        games_ = std::move(fake);
    }
    engine::AdClient::Install(ads_.get());
    engine::GamesClient::Install(games_.get());
}

int Launcher::Run() {
    if (!TakeDataFolder()) {
        return engine::FolderLock::kInUseExitStatus;
    }
    if (!Setup()) {
        return 2;
    }
    const int status = Loop();
    if (options_.profile) {
        std::cerr << profile_.Report();
        if (firstFrameSeconds_ >= 0) {
            std::cerr << "first frame done " << firstFrameSeconds_ * 1e3 << " ms after launch\n";
        }
    }
    return status;
}

int Launcher::Loop() {
    if (player_) {
        return LoopReplay();
    }
    const bool headless = options_.headless;
    // Headless with no end time given ends when nothing timed is left to do.
    double end = options_.seconds.value_or(-1);
    if (headless && end < 0) {
        if (script_ && !script_->Commands().empty()) {
            end = script_->Commands().back().t;
        }
        if (options_.screenshotAt) {
            end = std::max(end, *options_.screenshotAt);
        }
    }
    double nextDump = options_.dumpEvery.value_or(0);
    double now = 0;
    double last = engine::Platform::Now();
    engine::FrameProfile* profile = options_.profile ? &profile_ : nullptr;
    world_->SetProfile(profile);
    int status = 0;
    for (uint64_t frame = 0;; ++frame) {
        if (profile) {
            profile->BeginFrame();
        }
        if (!RunScript(now)) {
            status = 3;
            break;
        }
        if (autopilot_) {
            autopilot_->Step(*world_, now);
        }
        // A recorded run starts with a fresh world, so the input is looked up every frame.
        auto& input = world_->systems().input();
        if (!engine::Platform::PumpEvents(input) || world_->QuitRequested()) {
            break;
        }
        double dt = options_.dt;
        if (!headless) {
            const double current = engine::Platform::Now();
            dt = current - last;
            last = current;
            // Whole microseconds, so a replay keeps the frame time in a few bytes.
            dt = std::round(dt * 1e6) / 1e6;
        }
        if (window_ && engine::Platform::TakeFullscreenToggle()) {
            window_->SetFullscreen(!window_->IsFullscreen());
        }
        if (window_) {
            // The window may have been resized or moved to a screen of another density.
            auto& systems = world_->systems();
            systems.screenWidth = window_->Width();
            systems.screenHeight = window_->Height();
            input.SetScreenSize(systems.screenWidth, systems.screenHeight);
            engine::Platform::SetPixelScale(window_->PixelScale(), window_->PixelScale());
        }
        if (run_) {
            // Whether a service holds the frame is what the frame reads first.
            bool holds = false;
            for (engine::FrameService::Slot slot : engine::FrameService::kSlots) {
                const engine::FrameService* service = engine::FrameService::Installed(slot);
                holds = holds || (service && service->HoldsScreen());
            }
            if (holds != lastHolds_) {
                lastHolds_ = holds;
                tape_->Record(
                    engine::ReplayEvent::Of(engine::ReplayEventType::ServiceHolds, 0, holds));
            }
        }
        input.BeginFrame(dt);
        world_->Frame(static_cast<float>(dt));
        now = headless ? static_cast<double>(frame + 1) * options_.dt : now + dt;
        if (run_) {
            recordAds_->NoteScreen();
            if (world_->OverlayTookInput() != lastOverlay_) {
                lastOverlay_ = world_->OverlayTookInput();
                tape_->Record(engine::ReplayEvent::Of(engine::ReplayEventType::OverlayInput, 0,
                                                      lastOverlay_));
            }
            run_->EndFrame(dt, *world_);
        }
        if (const auto next = world_->TakePendingScene()) {
            // The recorded run ends with the frame that asked for another scene.
            FinishRun();
            if (*next == kRunScene) {
                if (!StartRun(*next)) {
                    status = 2;
                    break;
                }
            } else {
                world_->LoadSceneNow(*next);
            }
        }

        if (window_) {
            engine::FrameProfile::Timer timer(profile, engine::FrameProfile::Drawing);
            Draw(*window_);
        }
        if (options_.screenshotAt && !screenshotTaken_ &&
            now + kEpsilon >= *options_.screenshotAt) {
            if (!TakeScreenshot()) {
                status = 4;
                break;
            }
        }
        if (window_) {
            engine::FrameProfile::Timer timer(profile, engine::FrameProfile::Present);
            window_->Present();
        }
        if (firstFrameSeconds_ < 0) {
            const std::chrono::duration<double> since =
                std::chrono::steady_clock::now() - launched_;
            firstFrameSeconds_ = since.count();
            if (window_) {
                engine::Synth::Prepare();
                OpenSound();
                engine::Platform::StartGamepads();
                KeepOpening();
            }
        }
        DumpWhenDue(now, nextDump, profile);
        if (profile) {
            profile->EndFrame();
        }
        if (world_->QuitRequested() || (end >= 0 && now + kEpsilon >= end)) {
            break;
        }
    }
    // Lines due at the very end (a last dump or quit) still run.
    if (status == 0 && !RunScript(now + kEpsilon)) {
        status = 3;
    }
    FinishRun();
    return status;
}

bool Launcher::SetupReplay() {
    auto replay = engine::Replay::Read(options_.replay);
    if (!replay) {
        std::cerr << "chroma-strike: " << replay.error().Message() << "\n";
        return false;
    }
    if (replay->build != engine::BuildId::Get()) {
        std::cerr << "chroma-strike: " << options_.replay << ": recorded by build " << replay->build
                  << "; this is build " << engine::BuildId::Get() << "\n";
        return false;
    }
    const engine::Result<std::filesystem::path> folder =
        engine::Files::MakeScratchFolder("chroma-replay");
    if (!folder) {
        std::cerr << "chroma-strike: " << folder.error().Message() << "\n";
        return false;
    }
    player_ = std::make_unique<ReplayPlayer>(std::move(*replay));
    if (const engine::Outcome entered = player_->Enter(*folder); !entered) {
        std::cerr << "chroma-strike: " << options_.replay << ": " << entered.error().Message()
                  << "\n";
        return false;
    }
    player_->SetOnDump([this] { Dump(); });
    MakeWorld(player_->replay().width, player_->replay().height);
    if (const engine::Outcome loaded = player_->Load(*world_); !loaded) {
        std::cerr << "chroma-strike: " << options_.replay << ": " << loaded.error().Message()
                  << "\n";
        return false;
    }
    if (window_) {
        viewer_ = std::make_unique<ReplayViewer>();
    }
    return true;
}

int Launcher::LoopReplay() {
    engine::FrameProfile* profile = options_.profile ? &profile_ : nullptr;
    world_->SetProfile(profile);
    const double end = options_.seconds.value_or(-1);
    double nextDump = options_.dumpEvery.value_or(0);
    double last = engine::Platform::Now();
    engine::Input viewerInput;
    for (;;) {
        int steps = 1;
        if (viewer_) {
            if (!engine::Platform::PumpEvents(viewerInput)) {
                break;
            }
            const double current = engine::Platform::Now();
            viewerInput.SetScreenSize(window_->Width(), window_->Height());
            engine::Platform::SetPixelScale(window_->PixelScale(), window_->PixelScale());
            viewerInput.BeginFrame(current - last);
            last = current;
            const ReplayViewer::Choice choice = viewer_->Update(viewerInput, *window_);
            if (choice == ReplayViewer::Choice::Quit) {
                break;
            }
            if (choice == ReplayViewer::Choice::Restart) {
                world_.reset();
                SaveSystem::FinishWrites(); // before the replay's folder goes
                auto replay = player_->replay();
                player_.reset();
                const engine::Result<std::filesystem::path> folder =
                    engine::Files::MakeScratchFolder("chroma-replay");
                if (!folder) {
                    return 2;
                }
                player_ = std::make_unique<ReplayPlayer>(std::move(replay));
                player_->SetOnDump([this] { Dump(); });
                if (!player_->Enter(*folder)) {
                    return 2;
                }
                MakeWorld(player_->replay().width, player_->replay().height);
                if (!player_->Load(*world_)) {
                    return 2;
                }
                continue;
            }
            steps = viewer_->StepsPerFrame();
        } else if (player_->Done()) {
            break;
        }
        if (profile) {
            profile->BeginFrame();
        }
        for (int i = 0; i < steps && !player_->Done(); ++i) {
            player_->Step(*world_);
        }
        const double now = player_->now();
        if (window_) {
            engine::FrameProfile::Timer timer(profile, engine::FrameProfile::Drawing);
            Draw(*window_);
            viewer_->Draw(*window_, *player_);
        }
        if (options_.screenshotAt && !screenshotTaken_ &&
            (now + kEpsilon >= *options_.screenshotAt || (!window_ && player_->Done()))) {
            if (!TakeScreenshot()) {
                return 4;
            }
        }
        if (window_) {
            engine::FrameProfile::Timer timer(profile, engine::FrameProfile::Present);
            window_->Present();
            if (firstFrameSeconds_ < 0) {
                engine::Synth::Prepare();
                OpenSound();
                engine::Platform::StartGamepads();
            }
        }
        if (firstFrameSeconds_ < 0) {
            const std::chrono::duration<double> since =
                std::chrono::steady_clock::now() - launched_;
            firstFrameSeconds_ = since.count();
        }
        if (steps > 0) {
            DumpWhenDue(now, nextDump, profile);
        }
        if (profile) {
            profile->EndFrame();
        }
        if (player_->Done()) {
            // The recorded run's last lines came after its last frame and its state line.
            player_->End(*world_);
        }
        if (end >= 0 && now + kEpsilon >= end) {
            break;
        }
    }
    return 0;
}

void Launcher::Draw(engine::Canvas& canvas) {
    engine::SceneRenderer::Draw(*world_, canvas);
}

bool Launcher::TakeScreenshot() {
    screenshotTaken_ = true;
    engine::Canvas* canvas = window_.get();
    if (!canvas) {
        if (!offscreen_) {
            offscreen_ = engine::Canvas::Offscreen(world_->systems().screenWidth,
                                                   world_->systems().screenHeight);
        }
        if (!offscreen_) {
            std::cerr << "chroma-strike: no drawing surface for the screenshot\n";
            return false;
        }
        canvas = offscreen_.get();
        Draw(*canvas);
    }
    const engine::Outcome saved = canvas->SavePng(options_.screenshot);
    if (!saved) {
        std::cerr << "chroma-strike: screenshot not saved: " << saved.error().Message() << "\n";
        return false;
    }
    engine::Log::Info("Screenshot saved to " + options_.screenshot);
    return true;
}

void Launcher::Dump() {
    std::cout << engine::StateLine::Format(engine::StateLine::Take(*world_)) << "\n";
    std::cout.flush();
}

void Launcher::DumpWhenDue(double now, double& nextDump, engine::FrameProfile* profile) {
    // One line a frame at the most, however short the period asked for.
    if (!options_.dumpEvery || now + kEpsilon < nextDump) {
        return;
    }
    engine::FrameProfile::Timer timer(profile, engine::FrameProfile::StateDump);
    Dump();
    nextDump += *options_.dumpEvery;
    if (nextDump <= now + kEpsilon) {
        nextDump = now + *options_.dumpEvery;
    }
}

bool Launcher::RunScript(double now) {
    if (!script_) {
        return true;
    }
    const auto& commands = script_->Commands();
    while (nextLine_ < commands.size() && commands[nextLine_].t <= now + kEpsilon) {
        const engine::ScriptCommand& command = commands[nextLine_++];
        const engine::Outcome done = RunLine(command);
        if (!done) {
            std::cerr << "chroma-strike: " << done.error().Message() << "\n";
            return false;
        }
    }
    return true;
}

engine::Outcome Launcher::RunLine(const engine::ScriptCommand& command) {
    const std::string where = options_.script + ":" + std::to_string(command.line) + ": ";
    const auto fail = [&](std::string reason) -> engine::Outcome {
        return engine::Error{options_.script, std::to_string(command.line), std::move(reason)};
    };
    const engine::Outcome done = engine::Done{};
    // An "ads" or "games" line: the next answers of the scriptable service, which it needs.
    const auto configure = [&](auto* fake, const std::string& line, const nlohmann::json& config) {
        if (!fake) {
            return fail(line + " needs the scriptable services (--services fake)");
        }
        const engine::Outcome applied = fake->ApplyScript(config);
        if (!applied) {
            return fail(applied.error().reason);
        }
        return done;
    };
    auto& input = world_->systems().input();
    return std::visit(
        Overloaded{
            [&](const engine::ScriptTouch& touch) {
                engine::Vec2 screen{static_cast<float>(touch.x), static_cast<float>(touch.y)};
                if (touch.space == engine::ScriptSpace::World) {
                    engine::Camera* camera = engine::Camera::Main(*world_);
                    if (!camera) {
                        return fail("a touch in world units needs a camera in the scene");
                    }
                    screen = camera->WorldToScreen(screen);
                }
                switch (touch.phase) {
                case engine::TouchPhase::Began:
                    input.TouchDown(kScriptFinger, screen.x, screen.y);
                    break;
                case engine::TouchPhase::Moved:
                    input.TouchMove(kScriptFinger, screen.x, screen.y);
                    break;
                case engine::TouchPhase::Stationary:
                    break;
                case engine::TouchPhase::Ended:
                    input.TouchUp(kScriptFinger, screen.x, screen.y);
                    break;
                case engine::TouchPhase::Cancelled:
                    input.TouchCancel(kScriptFinger);
                    break;
                }
                return done;
            },
            [&](const engine::ScriptPress& press) {
                engine::Entity* e = world_->FindByName(press.button);
                engine::Button* button = e ? e->Get<engine::Button>() : nullptr;
                if (!button) {
                    engine::Log::Warning(where + "no button named \"" + press.button + "\"");
                } else if (ads_->HoldsScreen()) {
                    // A full-screen advert takes every input, a click on a game button too.
                    engine::Log::Warning(where + "an advert holds the screen; \"" + press.button +
                                         "\" is not pressed");
                } else {
                    // A press on a button the player could not press does nothing, and says so:
                    // a script that presses it has lost its way.
                    if (!e->ActiveInScene()) {
                        engine::Log::Warning(where + "\"" + press.button +
                                             "\" is hidden; it is not pressed");
                    } else if (!button->interactable || !button->enabled) {
                        engine::Log::Warning(where + "\"" + press.button +
                                             "\" is not interactable; it is not pressed");
                    }
                    Note(engine::ReplayEvent::Of(engine::ReplayEventType::Press, 0, 0, 0, 0,
                                                 press.button));
                    button->Click();
                }
                return done;
            },
            [&](const engine::ScriptType& type) {
                engine::Entity* e = world_->FindByName(type.field);
                engine::InputField* field = e ? e->Get<engine::InputField>() : nullptr;
                if (!field) {
                    engine::Log::Warning(where + "no input field named \"" + type.field + "\"");
                } else if (e->ActiveInScene() && !ads_->HoldsScreen()) {
                    field->Type(type.text);
                }
                return done;
            },
            [&](const engine::ScriptAppPause&) {
                Note(engine::ReplayEvent::Of(engine::ReplayEventType::AppPause));
                world_->DeliverApplicationPause(true);
                return done;
            },
            [&](const engine::ScriptKey& key) {
                if (const auto gameKey = engine::Script::GameKey(key)) {
                    input.Key(*gameKey, key.down);
                } else if (key.down && window_) {
                    // F11 is the window's: it switches full screen, as the real key does.
                    window_->SetFullscreen(!window_->IsFullscreen());
                }
                return done;
            },
            [&](const engine::ScriptPadButton& pad) {
                input.PadButton(pad.button, pad.down);
                return done;
            },
            [&](const engine::ScriptPadAxis& pad) {
                input.PadAxis(pad.axis, static_cast<float>(pad.value));
                return done;
            },
            [&](const engine::ScriptSet& set) {
                const std::string name = set.className + "." + set.fieldName;
                const auto* field = engine::ClassRegistry::Instance().FindStatic(name);
                if (!field) {
                    return fail("no process-wide field " + name);
                }
                const engine::Outcome read = engine::FieldJson::Read(field->field, set.value);
                if (!read) {
                    return fail(name + ": " + read.error().reason);
                }
                Note(engine::ReplayEvent::Of(engine::ReplayEventType::SetField, 0, 0, 0, 0, name,
                                             set.value.dump()));
                return done;
            },
            [&](const engine::ScriptAds& ads) {
                return configure(fakeAds_, "an \"ads\" line", ads.config);
            },
            [&](const engine::ScriptGames& games) {
                return configure(fakeGames_, "a \"games\" line", games.config);
            },
            [&](const engine::ScriptDump&) {
                Note(engine::ReplayEvent::Of(engine::ReplayEventType::Dump));
                Dump();
                return done;
            },
            [&](const engine::ScriptQuit&) {
                world_->Quit();
                return done;
            },
        },
        command.action);
}
