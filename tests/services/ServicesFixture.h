#pragma once
// What the games-service tests share: a throw-away folder serving as the data, settings and game
// data folders, with the shipped games-service configuration copied in; fresh process-wide
// fields; a quiet log; a scriptable games service installed; and a world. Expectations name
// achievements and leaderboards by their constants; Id() turns one into the configured id.

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/platform/FakeGamesClient.h"
#include "engine/platform/GamesCatalog.h"
#include "engine/platform/Settings.h"
#include "services/GamesServiceIds.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace servicestest {

using nlohmann::json;

class ServicesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "chroma-games-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::Files::SetDataDirectory(dir_ / "data");
        engine::Files::SetConfigDirectory(dir_ / "settings");
        engine::Files::SetGameDataDirectory(dir_ / "game");
        std::filesystem::create_directories(dir_ / "game" / "config");
        std::filesystem::copy_file(std::filesystem::path(CHROMA_SOURCE_DIR) / "config" /
                                       "games.json",
                                   dir_ / "game" / "config" / "games.json");
        engine::Settings::Reload();
        engine::ClassRegistry::Instance().ResetStatics();
        GamesServiceIds::Forget();
        engine::Log::SetEcho(false);
        engine::Log::Take();
        games_ = std::make_unique<engine::FakeGamesClient>();
        engine::GamesClient::Install(games_.get());
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    }
    void TearDown() override {
        world_.reset();
        games_.reset();
        GamesServiceIds::Forget();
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

    void WriteGameFile(const std::string& relative, const std::string& text) {
        const auto path = dir_ / "game" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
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

    std::filesystem::path dir_;
    std::unique_ptr<engine::FakeGamesClient> games_;
    std::unique_ptr<engine::World> world_;
};

} // namespace servicestest
