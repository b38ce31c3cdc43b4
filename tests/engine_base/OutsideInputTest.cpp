// Reading what comes from outside: files that are not files, damaged files moved aside, JSON
// that does not fit, and a log that does not flood when the same fault repeats.

#include "engine/base/ConfigFile.h"
#include "engine/base/Files.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FilesReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // The random number keeps test runs that share the temporary folder apart.
        dir = fs::temp_directory_path() / ("chroma-base-" + std::to_string(seed()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(FilesReadTest, OnlyRegularFilesAreReadAndNothingWaits) {
    std::ofstream(dir / "plain.txt") << "text";
    fs::create_directories(dir / "folder.json");
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::optional<std::string> text;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {dir / "plain.txt", "text", ""},
        {dir / "missing.json", std::nullopt, "no such file"},
        {dir / "folder.json", std::nullopt, "a folder, not a file"},
        {dir / "pipe.json", std::nullopt, "not a regular file"}, // no writer: would block
        {"/dev/zero", std::nullopt, "not a regular file"},       // would never end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const Result<std::string> text = Files::ReadText(c.path);
        EXPECT_EQ(text.ok(), c.text.has_value());
        if (text) {
            EXPECT_EQ(*text, c.text);
        } else {
            // The whole Error is compared: the path, an empty place, since nothing was parsed, and
            // the exact reason.
            EXPECT_EQ(text.error(), (Error{c.path.string(), "", c.reason}));
        }
    }
}

TEST_F(FilesReadTest, ADamagedFileMovesAsideWithoutReplacingAnEarlierOne) {
    // Two damaged files within the same second: each keeps a name of its own.
    std::vector<fs::path> moved;
    // The same path is filled again in each round, so the second move meets the name the first one
    // took and has to find another.
    for (const char* text : {"first", "second"}) {
        std::ofstream(dir / "games.db") << text;
        const Result<fs::path> aside = Files::MoveAside(dir / "games.db");
        ASSERT_TRUE(aside) << aside.error().Message();
        // rfind with position 0 can match only at the start, which makes this a test for a prefix.
        EXPECT_EQ(aside->filename().string().rfind("games.db.unreadable-", 0), 0u) << *aside;
        EXPECT_FALSE(fs::exists(dir / "games.db"));
        EXPECT_EQ(Files::ReadText(*aside).value_or(""), text);
        moved.push_back(*aside);
    }
    EXPECT_NE(moved[0], moved[1]);
    // Nothing to move is an error that names the path asked for, not a silent success.
    const Result<fs::path> missing = Files::MoveAside(dir / "missing.db");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().file, (dir / "missing.db").string());
    EXPECT_FALSE(missing.error().reason.empty());
}

TEST(JsonTextTest, WhatDoesNotFitIsAnErrorWithItsPlace) {
    struct Case {
        std::string text;
        std::string place;
        std::string reason; // the start of it
    };
    // Places are line:column, counted from 1. An overflowing number is placed at its last
    // character: 1e400 fills columns 7 to 11. For depth, the place is the bracket that opens level
    // 129: after the six characters of {"a": the object is already level 1, so the 128th bracket
    // is one too many, at 6 + 128 = 134. Brackets inside a string do not count.
    const std::vector<Case> cases = {
        {"{\"a\": 1e400}", "1:11", "number overflow parsing '1e400'"},
        {"{\n  \"a\": 1,\n  \"b\": -1e309\n}", "3:13", "number overflow parsing '-1e309'"},
        {"{\"a\": tru}", "1:10", "syntax error while parsing value - invalid literal"},
        {"{\"a\": \"\xff\"}", "1:8", "syntax error while parsing value - invalid string"},
        {"", "1:1", "syntax error while parsing value - unexpected end of input"},
        {std::string(129, '['), "1:129", "nested deeper than 128 levels"},
        {"{\"a\": " + std::string(30000, '[') + std::string(30000, ']') + "}", "1:134",
         "nested deeper than 128 levels"},
        {"[\"[[[\", " + std::string(200, '['), "1:136", "nested deeper than 128 levels"},
        // An escaped quote does not end the string, so its brackets still count for nothing.
        {"[\"\\\"[[[\", " + std::string(200, '['), "1:138", "nested deeper than 128 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const Result<nlohmann::json> parsed = JsonText::Parse(c.text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().place, c.place);
        EXPECT_EQ(parsed.error().reason.rfind(c.reason, 0), 0u) << parsed.error().reason;
        // One of the inputs holds a raw 0xff byte, so a reason that quoted its input unescaped
        // would fail here. The test holds whether char is signed or not: 0xff is then either -1 or
        // 255, both out of range.
        for (char ch : parsed.error().reason) {
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "the reason quotes raw bytes";
        }
    }
}

TEST(JsonTextTest, ReadsEverythingUpToTheDepthBoundAndTheEdgesOfTheNumbers) {
    // Exactly 128 levels is the deepest text accepted; the cases above show 129 refused.
    const std::string deepest = std::string(128, '[') + std::string(128, ']');
    EXPECT_TRUE(JsonText::Parse(deepest));
    // The largest double, the smallest int64_t, the largest uint64_t, the smallest double above
    // zero, and a number below even that. The third must stay an integer, as a double could not
    // hold it exactly.
    const auto numbers = JsonText::Parse("[1.7976931348623157e308, -9223372036854775808, "
                                         "18446744073709551615, 4.9e-324, 1e-400]");
    ASSERT_TRUE(numbers);
    EXPECT_EQ((*numbers)[2].get<uint64_t>(), UINT64_MAX);
    EXPECT_EQ((*numbers)[4].get<double>(), 0.0); // too small is merely zero
}

TEST(LogTest, ARepeatedWarningIsEchoedOnceWhileEveryLineIsKept) {
    // Take empties the kept lines, so the count at the end covers this test alone.
    Log::Take();
    ::testing::internal::CaptureStderr();
    // The warning and the error share their text on purpose: each level is echoed once for itself.
    // Info lines are echoed every time.
    for (int i = 0; i < 300; ++i) {
        Log::Warning("cannot save: disk full");
        Log::Error("cannot save: disk full");
        Log::Info("saving");
    }
    Log::Warning("cannot save: read-only folder");
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    // Counts matches in the captured output. The searched text carries the level and the line
    // break, so a longer message with the same start is not counted.
    auto count = [&](const std::string& line) {
        size_t n = 0;
        for (size_t at = echoed.find(line); at != std::string::npos; at = echoed.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("[warning] cannot save: disk full\n"), 1u);
    EXPECT_EQ(count("[error] cannot save: disk full\n"), 1u);
    EXPECT_EQ(count("[info] saving\n"), 300u);
    EXPECT_EQ(count("[warning] cannot save: read-only folder\n"), 1u);
    // 300 rounds of three lines and the one warning after them: the echo is thinned out, the
    // record is not.
    EXPECT_EQ(Log::Take().size(), 901u);
}

} // namespace

// A configuration file is read once per process and never past its bound: a huge file (here
// sparse, 100 GB long) is refused at once, unread.
TEST_F(FilesReadTest, AConfigurationFileIsReadOnceAndAHugeOneIsRefusedUnread) {
    const fs::path ads = dir / "ads.json";
    // The stream is a temporary, so it is closed and its text written out by the end of the
    // statement, before the file is read.
    std::ofstream(ads) << R"({"gameId": "1"})";
    ASSERT_TRUE(ConfigFile::Text(ads));
    // The file changes on disk, yet Text must go on giving the first content until Forget drops
    // it.
    std::ofstream(ads) << R"({"gameId": "2"})";
    EXPECT_EQ(ConfigFile::Text(ads).value_or(""), R"({"gameId": "1"})");
    ConfigFile::Forget();
    EXPECT_EQ(ConfigFile::Text(ads).value_or(""), R"({"gameId": "2"})");

    struct Case {
        std::string name;
        uint64_t size;
        bool read;
    };
    // The bound itself is still read; one byte more is not. The cast keeps the shift in 64 bits,
    // since 100 << 30 does not fit in 32.
    const Case cases[] = {
        {"at the bound", ConfigFile::kMaxBytes, true},
        {"a byte past it", ConfigFile::kMaxBytes + 1, false},
        {"100 GB", uint64_t(100) << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A path for each case, so that text remembered for one cannot answer for another.
        const fs::path file = dir / (c.name + ".json");
        // The comma expression first creates the file empty, then yields its path. Growing it with
        // resize_file writes no data, which is what makes the 100 GB case practical.
        fs::resize_file((std::ofstream(file), file), c.size);
        const auto text = ConfigFile::Text(file);
        ASSERT_EQ(text.ok(), c.read);
        if (!c.read) {
            EXPECT_EQ(text.error().Message(),
                      file.string() + ": larger than 1048576 bytes, so not read");
        }
    }
    // Drops the remembered texts, so they do not carry over into later tests.
    ConfigFile::Forget();
}

// A line quotes what it is given; a quote of megabytes (an address in a damaged file) is cut
// between whole characters and says how long it was.
TEST(LogTest, AHugeLineIsCutShortBetweenWholeCharacters) {
    // With the echo off, the long lines stay out of the test output. It is turned on again before
    // the first ASSERT, since a failed ASSERT returns at once and would leave it off for other
    // tests.
    Log::SetEcho(false);
    Log::Take();
    // 26 characters and 3,000,000 more give the 3000026 bytes named in the cut line.
    const std::string quote = "Opening https://a.example/" + std::string(3'000'000, 'x');
    Log::Info(quote);
    // The two-byte character starts on the last byte within the bound, so it is dropped whole
    // rather than split. With a bound of 2048 the full line is 2047 + 2 + 9 = 2058 bytes, and 2047
    // of them are kept.
    Log::Info(std::string(Log::kMaxLineBytes - 1, 'a') + "\xc3\xa9 and more");
    Log::Info(std::string(Log::kMaxLineBytes, 'b'));
    const auto lines = Log::Take();
    Log::SetEcho(true);
    ASSERT_EQ(lines.size(), 3u);
    // The note about the length is added after the cut, so a shortened line ends up longer than
    // kMaxLineBytes.
    EXPECT_EQ(lines[0].text, quote.substr(0, Log::kMaxLineBytes) + "... (3000026 bytes in all)");
    EXPECT_EQ(lines[1].text, std::string(Log::kMaxLineBytes - 1, 'a') + "... (2058 bytes in all)");
    EXPECT_EQ(lines[2].text, std::string(Log::kMaxLineBytes, 'b')); // at the bound: whole
}

TEST_F(FilesReadTest, AScratchFolderIsTheUsersOwnAndMadeInTheRuntimeFolderFirst) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate the string getenv returned. Afterwards before is only
    // tested for null, which tells a variable that was unset from one that was empty.
    const std::string kept = before ? before : "";
    auto restore = [&] {
        if (before) {
            ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    };
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    const auto first = Files::MakeScratchFolder("chroma-scratch");
    // The same prefix again must give a second folder, not hand out the first one twice.
    const auto second = Files::MakeScratchFolder("chroma-scratch");
    // A runtime folder that is not there is passed by for the next place.
    ::setenv("XDG_RUNTIME_DIR", (dir / "missing").c_str(), 1);
    const auto elsewhere = Files::MakeScratchFolder("chroma-scratch");
    // Restored ahead of the ASSERT, so a failure cannot leave the variable pointing into a folder
    // that TearDown removes.
    restore();
    ASSERT_TRUE(first && second && elsewhere);
    EXPECT_EQ(first->parent_path(), dir);
    EXPECT_EQ(second->parent_path(), dir);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(first->filename().string().rfind("chroma-scratch-", 0), 0u);
    // Exactly read, write and search for the owner, nothing for group or others. The mask leaves
    // out the special bits such as set-group-ID, which a folder may inherit.
    EXPECT_EQ(fs::status(*first).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_NE(elsewhere->parent_path(), dir);
    EXPECT_TRUE(fs::is_directory(*elsewhere));
    // This one lies outside dir, so TearDown would not remove it.
    fs::remove_all(*elsewhere);
}
