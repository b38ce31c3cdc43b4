#pragma once
// What the intro, menu and settings tests share: the shared game folders (with empty "MainMenu"
// and "Level01" scenes so scene loads can be seen), a world, and a sound manager whose table
// plays "Button" so clicks can be counted.

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/Settings.h"
#include "feedback/AudioManager.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace menutest {

class MenuTest : public testsupport::GameFolders {
protected:
    void SetUp() override {
        GameFolders::SetUp();
        WriteGameFile("scenes/MainMenu.json", R"({"entities": [{"name": "MenuMarker"}]})");
        WriteGameFile("scenes/Level01.json", R"({"entities": [{"name": "RunMarker"}]})");
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    }
    void TearDown() override {
        world_.reset();
        GameFolders::TearDown();
    }

    engine::World& world() { return *world_; }

    // A restart of the app: the process-wide fields and stored settings are read afresh.
    void Restart() {
        world_.reset();
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Settings::Reload();
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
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

    std::unique_ptr<engine::World> world_;
};

} // namespace menutest
