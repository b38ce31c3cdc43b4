#pragma once
// The fixture that game tests share: a fresh temporary folder whose "data" and "config"
// folders serve as the data and configuration folders, the game data (scenes/, config/) read
// from `gameData` or, when none is given, from its own "game" folder that the test fills;
// process-wide fields, stored settings, the configuration files and the games-service catalogue
// start from their values at start-up, and the log is quiet and empty. Everything is put back
// afterwards, so no test sees another's leftovers.

#include "engine/base/ConfigFile.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/games/GamesCatalog.h"
#include "engine/platform/Settings.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace testsupport {

class GameFolders : public testing::Test {
protected:
    explicit GameFolders(std::filesystem::path gameData = {}) : gameData_(std::move(gameData)) {}

    void SetUp() override {
        folder_ = std::make_unique<TempFolder>();
        engine::Files::SetDataDirectory(DataDir());
        engine::Files::SetConfigDirectory(ConfigDir());
        engine::Files::SetGameDataDirectory(GameDir());
        engine::Settings::Reload();
        engine::GamesCatalog::Forget(); // read again from this test's game data
        engine::ConfigFile::Forget();
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Log::SetEcho(false);
        engine::Log::Take();
    }
    void TearDown() override {
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Files::SetDataDirectory({});
        engine::Files::SetConfigDirectory({});
        engine::Files::SetGameDataDirectory({});
        engine::Settings::Reload();
        engine::GamesCatalog::Forget();
        engine::ConfigFile::Forget();
        engine::Log::SetEcho(true);
        folder_.reset();
    }

    const std::filesystem::path& Root() const { return folder_->Path(); }
    std::filesystem::path DataDir() const { return Root() / "data"; }
    std::filesystem::path ConfigDir() const { return Root() / "config"; }
    std::filesystem::path GameDir() const {
        return gameData_.empty() ? Root() / "game" : gameData_;
    }

    // Writes a file of the game data (a scene, a template, a configuration file).
    void WriteGameFile(const std::string& relative, const std::string& text) const {
        const auto path = GameDir() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        engine::ConfigFile::Forget(); // the game reads its configuration once per process
    }

private:
    std::filesystem::path gameData_;
    std::unique_ptr<TempFolder> folder_;
};

} // namespace testsupport
