/*
 * Builds a game on process-wide engine state, steps it by a fixed 1/60 second and takes the set-up
 * down again. The constructor prepares folders, settings, statics, seed and service clients before
 * it creates the world and loads the scene. Frame then drives autopilot, input and world in that
 * order, and the other stepping methods go through it.
 */
#include "GameSession.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Button.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/Settings.h"
#include "state/RunFlags.h"

#include <cstdlib>
#include <stdexcept>

GameSession::GameSession(const std::string& scene, uint64_t seed, bool autopilot) {
    std::string pattern = std::filesystem::temp_directory_path() / "chroma-bench-XXXXXX";
    // mkdtemp fills in the X's in place, so pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("no temporary folder for the benchmark");
    }
    dir_ = pattern;
    engine::Files::SetDataDirectory(dir_ / "data");
    engine::Files::SetConfigDirectory(dir_ / "config");
    // Comes after the folders are set, so the settings are not those of an earlier folder.
    engine::Settings::Reload();
    engine::ClassRegistry::Instance().ResetStatics();
    engine::Log::SetEcho(false);
    engine::Random::Seed(seed);
    engine::AdClient::Install(&ads_);
    engine::GamesClient::Install(&games_);
    world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    world_->systems().input().SetScreenSize(1920, 1080);
    if (autopilot) {
        autopilot_ = std::make_unique<Autopilot>();
    }
    const engine::Outcome loaded = world_->LoadSceneNow(scene);
    if (!loaded) {
        throw std::runtime_error(loaded.error().Message());
    }
}

GameSession::~GameSession() {
    // The world goes first, while the clients it may use are still installed.
    world_.reset();
    engine::AdClient::Install(nullptr);
    engine::GamesClient::Install(nullptr);
    engine::Log::Take();
    // With an error code, remove_all reports file errors instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void GameSession::Frame() {
    if (autopilot_ && autopilotPlays) {
        autopilot_->Step(*world_, now_);
    }
    world_->systems().input().BeginFrame(kFrame);
    world_->Frame(static_cast<float>(kFrame));
    now_ += kFrame;
    // The log keeps its lines until they are taken; a long run would only grow it.
    if (world_->time().frameCount % 600 == 0) {
        engine::Log::Take();
    }
}

void GameSession::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        Frame();
    }
}

bool GameSession::Press(const std::string& name) {
    engine::Entity* e = world_->FindByName(name);
    engine::Button* button = e ? e->Get<engine::Button>() : nullptr;
    // Also false when the entity has no Button or Click itself returns false.
    return button && button->Click();
}

bool GameSession::PlayUntilEnd(int limit) {
    for (int i = 0; i < limit && !RunFlags::GameEnded; ++i) {
        Frame();
    }
    // Reading the flag again counts an end reached on the last allowed frame.
    return RunFlags::GameEnded;
}
