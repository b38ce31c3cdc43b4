#pragma once
// What the intro, menu and settings tests share: a throw-away folder that serves as the data,
// configuration and game data folders (with empty "MainMenu" and "Level01" scenes so scene
// loads can be seen), fresh process-wide fields and stored settings, a quiet log, and a sound
// manager whose table plays "Button" so clicks can be counted.

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/Settings.h"
#include "feedback/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace menutest {

class MenuTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "chroma-menu-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::Files::SetDataDirectory(dir_ / "data");
        engine::Files::SetConfigDirectory(dir_ / "settings");
        engine::Files::SetGameDataDirectory(dir_ / "game");
        engine::Settings::Reload();
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Log::SetEcho(false);
        engine::Log::Take();
        WriteGameFile("scenes/MainMenu.json", R"({"entities": [{"name": "MenuMarker"}]})");
        WriteGameFile("scenes/Level01.json", R"({"entities": [{"name": "RunMarker"}]})");
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    }
    void TearDown() override {
        world_.reset();
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Files::SetDataDirectory({});
        engine::Files::SetConfigDirectory({});
        engine::Files::SetGameDataDirectory({});
        engine::Settings::Reload();
        engine::Log::SetEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    engine::World& world() { return *world_; }

    // A restart of the app: the process-wide fields and stored settings are read afresh.
    void Restart() {
        world_.reset();
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Settings::Reload();
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    }

    void WriteGameFile(const std::string& relative, const std::string& text) {
        const auto path = dir_ / "game" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            world().Frame(dt);
        }
    }

    // A sound manager in the world that plays "Button" on the engine's "Button" clip.
    void AddSoundManager() {
        auto manager = std::make_unique<AudioManager>();
        Sound click;
        click.name = "Button";
        click.clip = "Button";
        manager->sounds.push_back(click);
        world().CreateEntity("AudioManager").AddComponent(std::move(manager));
    }
    int Clicks() const {
        const auto& played = world_->systems().soundsPlayed;
        return static_cast<int>(std::count(played.begin(), played.end(), "Button"));
    }

    static bool Warned(const std::string& text) {
        for (const auto& line : engine::Log::Pending()) {
            if (line.level == engine::LogLevel::Warning &&
                line.text.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::filesystem::path dir_;
    std::unique_ptr<engine::World> world_;
};

} // namespace menutest
