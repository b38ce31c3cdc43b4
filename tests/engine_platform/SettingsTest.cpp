/*
 * Checks the store of named numbers and words that is kept as settings.json in the configuration
 * directory. Settings, Files and Log are used through static calls, so their state outlives a
 * test; the fixture gives each test its own folder and an emptied log. Settings::Reload stands in
 * for a restart: it drops what is in memory and reads the file again. Changes go to disk at once,
 * and a file that could not be fully read is moved aside only when the first change is stored.
 */
#include "engine/platform/Settings.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <limits>

using engine::Files;
using engine::Log;
using engine::LogLevel;
using engine::Settings;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // Throws away lines left by earlier tests, since the checks below look at everything
        // pending.
        Log::Take();
        Files::SetConfigDirectory(folder_.Path());
        // Must follow SetConfigDirectory, or the values of the previous directory would stay
        // loaded.
        Settings::Reload();
    }
    void TearDown() override {
        // The fixture deletes folder_ only after TearDown, so the directory is let go while it
        // still exists.
        Files::SetConfigDirectory({});
        Log::SetEcho(true);
    }

    fs::path File() const { return folder_.Path() / "settings.json"; }
    // Binary mode keeps the bytes exact for later comparison. The stream is a temporary, so it is
    // flushed and closed before the next statement runs.
    void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file gives a marker text, so a comparison fails readably instead of throwing.
    std::string ReadFile(const fs::path& path) { return Files::ReadText(path).value_or("<none>"); }
    // Uses Pending, which leaves the lines in the log, so that a test can look at them again
    // afterwards. Lines of other levels do not count.
    bool WarnedAbout(const std::string& text) {
        for (const auto& line : Log::Pending())
            if (line.level == LogLevel::Warning && line.text.find(text) != std::string::npos)
                return true;
        return false;
    }

    testsupport::TempFolder folder_;
};

TEST_F(SettingsTest, ChangesSurviveARestart) {
    EXPECT_FALSE(Settings::HasKey("Mute"));
    EXPECT_EQ(Settings::GetInt("CCoins"), 0);
    EXPECT_EQ(Settings::GetInt("Mute", 7), 7);
    EXPECT_FALSE(fs::exists(File())) << "reading alone must not create the file";

    ASSERT_TRUE(Settings::SetInt("Mute", 200));
    ASSERT_TRUE(Settings::SetInt("HintsOnOff", 100));
    // The two ends of the int32_t range must come back without clipping or a change of sign.
    ASSERT_TRUE(Settings::SetInt("Low", std::numeric_limits<int32_t>::min()));
    ASSERT_TRUE(Settings::SetInt("High", std::numeric_limits<int32_t>::max()));
    ASSERT_TRUE(Settings::DeleteKey("HintsOnOff"));
    // Deleting a key that was never there counts as success.
    ASSERT_TRUE(Settings::DeleteKey("NeverSet"));

    // Each change is on disk already: no Save() before the "restart".
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("Mute"), 200);
    EXPECT_TRUE(Settings::HasKey("Mute"));
    EXPECT_FALSE(Settings::HasKey("HintsOnOff"));
    EXPECT_EQ(Settings::GetInt("HintsOnOff", -1), -1);
    EXPECT_EQ(Settings::GetInt("Low"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Settings::GetInt("High"), std::numeric_limits<int32_t>::max());
    // Ordinary use, including the start without a file, logs nothing.
    EXPECT_TRUE(Log::Pending().empty());

    ASSERT_TRUE(Settings::DeleteAll());
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey("Mute"));
    // DeleteAll leaves a file with an empty object, not a missing file.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File())), nlohmann::json::object());
}

TEST_F(SettingsTest, WordsSurviveARestartBesideNumbersAndTakeANumbersPlace) {
    ASSERT_TRUE(Settings::SetInt("Mute", 200));
    ASSERT_TRUE(Settings::SetText("ColourPalette", "colour-blind"));
    ASSERT_TRUE(Settings::SetInt("TextSize", 1));
    ASSERT_TRUE(Settings::SetText("TextSize", "large")); // the word replaces the number
    Settings::Reload();
    EXPECT_EQ(Settings::GetText("ColourPalette"), "colour-blind");
    EXPECT_EQ(Settings::GetText("TextSize"), "large");
    // The key exists but holds a word, so the number's default comes back; the earlier 1 is gone.
    EXPECT_EQ(Settings::GetInt("TextSize", -1), -1);
    EXPECT_EQ(Settings::GetText("Mute", "none"), "none") << "a number is no word";
    EXPECT_EQ(Settings::GetText("Absent", "standard"), "standard");
    // Comparing parsed JSON leaves key order and spacing in the file free to change.
    EXPECT_EQ(
        nlohmann::json::parse(ReadFile(File())),
        (nlohmann::json{{"Mute", 200}, {"ColourPalette", "colour-blind"}, {"TextSize", "large"}}));

    ASSERT_TRUE(Settings::SetInt("ColourPalette", 3)); // and a number the word
    ASSERT_TRUE(Settings::DeleteKey("TextSize"));
    Settings::Reload();
    EXPECT_EQ(Settings::GetText("ColourPalette", "gone"), "gone");
    EXPECT_EQ(Settings::GetInt("ColourPalette"), 3);
    EXPECT_FALSE(Settings::HasKey("TextSize"));
}

TEST_F(SettingsTest, AFolderInTheFilesPlaceIsKeptAsideWithItsContents) {
    // Makes a folder that is itself called settings.json.
    fs::create_directories(File());
    WriteFile(File() / "inside.txt", "mine");
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("Mute", 7), 7);
    EXPECT_TRUE(WarnedAbout("a folder, not a file"));

    // The first change needs the name for a real file, so the folder is renamed whole, with its
    // contents, before the write.
    ASSERT_TRUE(Settings::SetInt("Mute", 100));
    EXPECT_EQ(ReadFile(folder_.Path() / "settings.json.broken" / "inside.txt"), "mine");
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("Mute"), 100);
}

TEST_F(SettingsTest, StaleTemporariesOfKilledWritesGoAtStartFreshOnesStay) {
    const fs::path stale = folder_.Path() / "settings.json.tmp-AbC123";
    const fs::path fresh = folder_.Path() / "settings.json.tmp-XyZ789";
    // As old as the stale file, so only its name can save it: seven characters follow "tmp-" where
    // the other two have six.
    const fs::path other = folder_.Path() / "settings.json.tmp-notours";
    for (const fs::path& p : {stale, fresh, other})
        WriteFile(p, "{\"Mute\": 1");
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Ages two of the three files; the fresh one keeps its current time and differs from the stale
    // one in age alone.
    fs::last_write_time(stale, hourAgo);
    fs::last_write_time(other, hourAgo);
    Settings::Reload();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh)); // a write in progress elsewhere
    EXPECT_TRUE(fs::exists(other)); // not a name an atomic write gives
}

TEST_F(SettingsTest, BrokenFileFallsBackToDefaultsAndIsKeptAside) {
    const std::string cases[] = {
        "{\"Mute\": 200,",                                 // cut short
        "[100, 200]",                                      // not an object
        "",                                                // empty
        "\x89PNG\r\n\x1a\n",                               // not text at all
        "{\"Mute\": 1e400}",                               // no double holds it
        std::string(30000, '[') + std::string(30000, ']'), // deeper than any settings file
    };
    for (const std::string& broken : cases) {
        SCOPED_TRACE(broken);
        // Starts each case with an empty folder. A .broken file left from the previous case would
        // push the next one to another name.
        fs::remove_all(folder_.Path());
        fs::create_directories(folder_.Path());
        WriteFile(File(), broken);
        // Clears the previous case's lines, so that the last pending line below is this reload's
        // warning.
        Log::Take();
        Settings::Reload();

        EXPECT_EQ(Settings::GetInt("Mute"), 0);
        EXPECT_FALSE(Settings::HasKey("Mute"));
        EXPECT_TRUE(WarnedAbout(File().string()));
        for (char c : Log::Pending().back().text)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "the log line quotes raw bytes of the file";
        // Reads and a Save with nothing changed leave the broken file alone.
        EXPECT_TRUE(Settings::Save());
        EXPECT_EQ(ReadFile(File()), broken);

        // The first real change moves the broken bytes aside unaltered and then writes a new file
        // holding this key alone.
        ASSERT_TRUE(Settings::SetInt("HintsOnOff", 200));
        EXPECT_EQ(ReadFile(folder_.Path() / "settings.json.broken"), broken);
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("HintsOnOff"), 200);
        EXPECT_EQ(nlohmann::json::parse(ReadFile(File())), (nlohmann::json{{"HintsOnOff", 200}}));
    }
}

TEST_F(SettingsTest, BadEntriesAreSkippedAndAnEarlierBrokenFileIsNotOverwritten) {
    WriteFile(folder_.Path() / "settings.json.broken", "older");
    // Only whole numbers within int32_t are taken from these: 3000000000 is above 2147483647, 1.5
    // has a fraction and true is no number. The negative one is fine.
    const std::string text =
        R"({"Mute": 200, "HintsOnOff": true, "Big": 3000000000, "Half": 1.5, "Neg": -5})";
    WriteFile(File(), text);
    Settings::Reload();

    EXPECT_EQ(Settings::GetInt("Mute"), 200);
    EXPECT_EQ(Settings::GetInt("Neg"), -5);
    for (const char* bad : {"HintsOnOff", "Big", "Half"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Settings::HasKey(bad));
        EXPECT_TRUE(WarnedAbout(bad));
    }

    ASSERT_TRUE(Settings::SetInt("Mute", 100));
    EXPECT_EQ(ReadFile(folder_.Path() / "settings.json.broken"), "older");
    // Storing the change drops the three bad entries from settings.json, so the original text is
    // kept first, under the next free name because .broken is taken.
    EXPECT_EQ(ReadFile(folder_.Path() / "settings.json.broken.2"), text);
    Settings::Reload();
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File())),
              (nlohmann::json{{"Mute", 100}, {"Neg", -5}}));
}

TEST_F(SettingsTest, FailedWriteKeepsTheValueAndSaveTriesAgain) {
    // The configuration folder cannot be created while a plain file stands in its way.
    fs::path blocker = folder_.Path() / "blocker";
    WriteFile(blocker, "x");
    Files::SetConfigDirectory(blocker / "config");
    Settings::Reload();

    // The write fails and says so, yet the new value stays in memory for the running game.
    EXPECT_FALSE(Settings::SetInt("Mute", 100));
    EXPECT_EQ(Settings::GetInt("Mute"), 100);
    EXPECT_TRUE(Log::Contains("Cannot store the settings"));
    // The change is still unsaved, so Save tries again and fails while the blocker is there.
    EXPECT_FALSE(Settings::Save());

    fs::remove(blocker);
    // With the blocker gone, the same pending change is written and the missing folder is created
    // on the way.
    EXPECT_TRUE(Settings::Save());
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("Mute"), 100);
}

} // namespace
