#pragma once
// What the games-service tests share: the game tests' folders and fresh process-wide state, with
// the shipped games-service configuration copied into the game data; a scriptable games service
// installed; and a world. Expectations name achievements and leaderboards by their constants;
// Id() turns one into the configured id.

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/games/FakeGamesClient.h"
#include "engine/games/GamesCatalog.h"
#include "engine/platform/Settings.h"
#include "services/GamesServiceIds.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace servicestest {

using nlohmann::json;

class ServicesTest : public testsupport::GameFolders {
protected:
    void SetUp() override {
        GameFolders::SetUp();
        std::filesystem::create_directories(GameDir() / "config");
        std::filesystem::copy_file(std::filesystem::path(CHROMA_SOURCE_DIR) / "config" /
                                       "games.json",
                                   GameDir() / "config" / "games.json");
        GamesServiceIds::Forget();
        games_ = std::make_unique<engine::FakeGamesClient>();
        engine::GamesClient::Install(games_.get());
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    }
    void TearDown() override {
        world_.reset();
        games_.reset();
        GamesServiceIds::Forget();
        GameFolders::TearDown();
    }

    engine::World& world() { return *world_; }
    engine::FakeGamesClient& games() { return *games_; }

    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            world().Frame(dt);
        }
    }

    // The configured id of a constant (the shipped file configures every one).
    static std::string Id(const char* constant) {
        auto id = engine::GamesCatalog::Shipped().IdOf(constant);
        EXPECT_TRUE(id.has_value()) << constant;
        return id.value_or("");
    }

    // The increments recorded since the last call, as (id, steps).
    std::vector<std::pair<std::string, int>> Increments() {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& call : games().TakeCalls()) {
            if (call["op"] == "incrementAchievement") {
                out.emplace_back(call["achievement"], call["steps"]);
            }
        }
        return out;
    }
    static std::vector<std::pair<std::string, int>>
    Named(std::vector<std::pair<const char*, int>> expected) {
        std::vector<std::pair<std::string, int>> out;
        for (auto& [constant, steps] : expected) {
            out.emplace_back(Id(constant), steps);
        }
        return out;
    }

    // The operations recorded since the last call, by name.
    std::vector<std::string> Ops() {
        std::vector<std::string> out;
        for (const auto& call : games().TakeCalls()) {
            out.push_back(call["op"]);
        }
        return out;
    }

    static int WarningsContaining(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Log::Pending()) {
            if (line.level == engine::LogLevel::Warning &&
                line.text.find(text) != std::string::npos) {
                ++n;
            }
        }
        return n;
    }

    std::unique_ptr<engine::FakeGamesClient> games_;
    std::unique_ptr<engine::World> world_;
};

} // namespace servicestest
