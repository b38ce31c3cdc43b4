#include "app/Launcher.h"

#include "app/Autopilot.h"

#include "engine/ads/FakeAdClient.h"
#include "engine/ads/LocalAdClient.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Synth.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Button.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/FieldJson.h"
#include "engine/core/InputField.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneRenderer.h"
#include "engine/core/StateLine.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/games/FakeGamesClient.h"
#include "engine/games/GamesCatalog.h"
#include "engine/games/LocalGamesClient.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Script.h"
#include "engine/platform/Settings.h"
#include "engine/render/Canvas.h"
#include "engine/render/PictureCache.h"
#include "engine/render/PictureLibrary.h"
#include "state/GameSaveLoad.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace {

// The scene the app opens with, and the engine's own test scene when the game has none yet.
constexpr const char* kIntroScene = "Intro";
constexpr const char* kFallbackScene = "Sandbox";
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// The window draws the 16:9 reference picture, scaled and letterboxed.
constexpr int kPictureWidth = 1920;
constexpr int kPictureHeight = 1080;
// The window's size and full-screen mode, remembered in the stored settings.
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kFullscreenKey = "Fullscreen";
// A script finger is a touchscreen finger of its own, apart from the mouse and the keys.
constexpr int64_t kScriptFinger = 0x5c1;
constexpr double kEpsilon = 1e-6;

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
        const auto [w, h] = window_->WindowSize();
        if (w > 0 && h > 0) {
            remember(kWindowWidthKey, w);
            remember(kWindowHeightKey, h);
        }
    }
}

Launcher::~Launcher() {
    RememberWindow();
    // The world goes first: its behaviours save and stop their sounds while the services and
    // the platform still exist.
    world_.reset();
    offscreen_.reset();
    window_.reset();
    fakeAds_ = nullptr;
    fakeGames_ = nullptr;
    ads_.reset();
    games_.reset();
    engine::Platform::Stop();
}

bool Launcher::Setup() {
    if (!options_.dataDir.empty()) {
        engine::Files::SetDataDirectory(options_.dataDir);
    }
    if (!options_.configDir.empty()) {
        engine::Files::SetConfigDirectory(options_.configDir);
    }
    engine::Settings::Reload();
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
        // The pictures are made (or read from their cache) while the window opens and the scene
        // loads; the sounds wait for the first frame (below), since no play waits for its clip.
        engine::PictureLibrary::Prepare(engine::PictureCache::DefaultPath().string());
    }
    engine::Platform::CatchTermination();
    if (!engine::Platform::Start(options_.headless)) {
        return false;
    }
    MakeServiceClients();

    world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    auto& systems = world_->systems();
    if (options_.autopilot) {
        autopilot_ = std::make_unique<Autopilot>();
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
        window_->SetLogicalSize(kPictureWidth, kPictureHeight);
        window_->SetFullscreen(engine::Settings::GetInt(kFullscreenKey, 0) == 1);
        width = window_->Width();
        height = window_->Height();
        systems.SetAudio(engine::AudioDevice::OpenMixer());
    }
    systems.screenWidth = width;
    systems.screenHeight = height;
    systems.input().SetScreenSize(width, height);

    std::string scene = options_.scene;
    if (scene.empty()) {
        const auto intro =
            engine::Files::GameDataDirectory() / "scenes" / (std::string(kIntroScene) + ".json");
        scene = std::filesystem::exists(intro) ? kIntroScene : kFallbackScene;
    }
    const engine::Outcome loaded = world_->LoadSceneNow(scene);
    if (!loaded) {
        std::cerr << "chroma-strike: " << loaded.error().Message() << "\n";
        return false;
    }
    return true;
}

void Launcher::MakeServiceClients() {
    if (options_.Services() == ServiceKind::Local) {
        // The local services, as a desktop player meets them. The games service keeps its
        // records beside the save file and offers the game's player name at sign-in.
        ads_ = std::make_unique<engine::LocalAdClient>();
        auto games = std::make_unique<engine::LocalGamesClient>(
            engine::Files::DataDirectory() / "games.db", engine::GamesCatalog::Shipped());
        games->SetNameSource([] { return GameSaveLoad::PlayerName.value_or(""); });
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
    auto& input = world_->systems().input();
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
    for (uint64_t frame = 0;; ++frame) {
        if (profile) {
            profile->BeginFrame();
        }
        if (!RunScript(now)) {
            return 3;
        }
        if (autopilot_) {
            autopilot_->Step(*world_, now);
        }
        if (!engine::Platform::PumpEvents(input) || world_->QuitRequested()) {
            break;
        }
        double dt = options_.dt;
        if (!headless) {
            const double current = engine::Platform::Now();
            dt = current - last;
            last = current;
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
        input.BeginFrame(dt);
        world_->Frame(static_cast<float>(dt));
        now = headless ? static_cast<double>(frame + 1) * options_.dt : now + dt;

        if (window_) {
            engine::FrameProfile::Timer timer(profile, engine::FrameProfile::Drawing);
            Draw(*window_);
        }
        if (options_.screenshotAt && !screenshotTaken_ &&
            now + kEpsilon >= *options_.screenshotAt) {
            if (!TakeScreenshot()) {
                return 4;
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
            if (window_) engine::Synth::Prepare();
        }
        // One line a frame at the most, however short the period asked for.
        if (options_.dumpEvery && now + kEpsilon >= nextDump) {
            engine::FrameProfile::Timer timer(profile, engine::FrameProfile::StateDump);
            Dump();
            nextDump += *options_.dumpEvery;
            if (nextDump <= now + kEpsilon) {
                nextDump = now + *options_.dumpEvery;
            }
        }
        if (profile) {
            profile->EndFrame();
        }
        if (world_->QuitRequested() || (end >= 0 && now + kEpsilon >= end)) {
            break;
        }
    }
    // Lines due at the very end (a last dump or quit) still run.
    if (!RunScript(now + kEpsilon)) {
        return 3;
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
                return done;
            },
            [&](const engine::ScriptAds& ads) {
                if (!fakeAds_) {
                    return fail("an \"ads\" line needs the scriptable services (--services fake)");
                }
                const engine::Outcome applied = fakeAds_->ApplyScript(ads.config);
                if (!applied) {
                    return fail(applied.error().reason);
                }
                return done;
            },
            [&](const engine::ScriptGames& games) {
                if (!fakeGames_) {
                    return fail("a \"games\" line needs the scriptable services (--services fake)");
                }
                const engine::Outcome applied = fakeGames_->ApplyScript(games.config);
                if (!applied) {
                    return fail(applied.error().reason);
                }
                return done;
            },
            [&](const engine::ScriptDump&) {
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
