#pragma once
// Helpers shared by the save file tests: the reference files under tests/fixtures/save, their
// values, and a scratch data folder that each test gets fresh.

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "state/PlayerData.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace savetest {

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path Fixture(const std::string& name) {
    return std::filesystem::path(CHROMA_FIXTURES_DIR) / "save" / name;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct FixtureCase {
    std::string file;
    PlayerData values;
};

// The values the README of the reference files gives.
inline std::vector<FixtureCase> FixtureCases() {
    PlayerData values;
    values.coins = 1234;
    values.gems = 56;
    values.gamesplayed = 78;
    values.lifetimecoinsL = 9876543210;
    values.highscoreL = 5000000001;
    values.redballsL = 101;
    values.bluesquaresL = 202;
    values.greentrianglesL = 303;
    values.yellowrectanglesL = 404;
    values.powerups = 505;
    values.playername = "Zo\xC3\xAB the Ace";
    values.maxlevel = 42;
    values.totalupgrades = 777;

    PlayerData emptyName;
    emptyName.coins = 7;
    emptyName.gamesplayed = 1;
    emptyName.lifetimecoinsL = 40;
    emptyName.highscoreL = 90;
    emptyName.redballsL = 3;
    emptyName.powerups = 1;
    emptyName.playername = "";
    emptyName.maxlevel = 1;
    emptyName.totalupgrades = 2;

    return {{"fresh.fun", PlayerData()}, {"values.fun", values}, {"empty-name.fun", emptyName}};
}

// The offset just past the library record (record 2), whose length prefix sits at byte 22.
inline size_t LibraryRecordEnd(const std::vector<uint8_t>& bytes) {
    size_t at = 22, length = 0;
    for (int shift = 0; at < bytes.size(); shift += 7) {
        uint8_t b = bytes[at++];
        length |= size_t(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    return at + length;
}

// The shared game folders, with the data folder made and empty at the start of each test.
class SaveFolderTest : public testsupport::GameFolders {
protected:
    void SetUp() override {
        GameFolders::SetUp();
        dir_ = DataDir();
        std::filesystem::create_directories(dir_);
    }
    // File names in the folder, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path dir_;
};

} // namespace savetest
