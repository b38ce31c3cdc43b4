// Saving and loading player.fun in the data folder: atomic replacement, a failed write that keeps
// the old file, and damaged or foreign files kept aside before a save replaces them.

#include "SaveFixtures.h"

#include "state/SaveFileReader.h"
#include "state/SaveFileWriter.h"
#include "state/SaveSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>

using namespace savetest;

namespace {

// Stands in for the registry behaviour: the thirteen mirror fields by name.
struct Mirrors {
    int32_t coins = 5;
    int32_t gems = 6;
    int32_t gamesplayed = 7;
    int64_t lifetimecoinsL = 8'000'000'000;
    int64_t highscoreL = 9;
    int64_t redballsL = 10;
    int64_t bluesquaresL = 11;
    int64_t greentrianglesL = 12;
    int64_t yellowrectanglesL = 13;
    int64_t powerups = 14;
    std::optional<std::string> playername = "Ace";
    int32_t maxlevel = 15;
    int64_t totalupgrades = 16;
};

// Limits the size of files this process may write, as a full disk would; restored on exit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

class SaveSystemTest : public SaveFolderTest {
protected:
    // The stored record; a load error fails the test.
    static std::optional<PlayerData> Loaded() {
        auto loaded = SaveSystem::LoadPlayer();
        EXPECT_TRUE(loaded) << loaded.error().Message();
        return loaded ? *loaded : std::nullopt;
    }
};

} // namespace

TEST_F(SaveSystemTest, NoFileLoadsAsNoneWithoutAMessage) {
    EXPECT_EQ(SaveSystem::SavePath(), dir_ / "player.fun");
    EXPECT_EQ(Loaded(), std::nullopt);
    EXPECT_EQ(SaveSystem::Examine(SaveSystem::SavePath()).state, SaveSystem::FileState::Missing);
    EXPECT_TRUE(engine::Log::Pending().empty());
}

TEST_F(SaveSystemTest, SavesTheMirrorsAndLoadsThemBack) {
    Mirrors player;
    ASSERT_TRUE(SaveSystem::SavePlayer(player));
    EXPECT_EQ(Entries(), std::vector<std::string>{"player.fun"}); // no temporary left behind
    EXPECT_EQ(FileBytes(SaveSystem::SavePath()), SaveFileWriter::Write(PlayerData(player)));

    auto loaded = Loaded();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, PlayerData(player));
    EXPECT_EQ(loaded->lifetimecoinsL, 8'000'000'000);

    // A later save replaces the record whole.
    player.playername.reset();
    player.coins = 0;
    ASSERT_TRUE(SaveSystem::SavePlayer(player));
    EXPECT_EQ(Loaded(), PlayerData(player));
    EXPECT_TRUE(engine::Log::Pending().empty());
}

// A name over a megabyte once made a file the reader refuses, so every start moved the save
// aside and began again from nothing. The game writes only what it reads back.
TEST_F(SaveSystemTest, ANameBreakingTheRuleIsSavedFittedAndLoadsBack) {
    Mirrors player;
    player.playername = std::string(1'100'000, 'n');
    ASSERT_TRUE(SaveSystem::SavePlayer(player));
    auto loaded = Loaded();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->playername, std::string(16, 'n'));
    EXPECT_EQ(loaded->coins, player.coins);
    EXPECT_EQ(Entries(), std::vector<std::string>{"player.fun"}); // nothing kept aside

    // A file another tool wrote with a long name loads under the rule as well.
    PlayerData foreign(player);
    foreign.playername = "A name of thirty-one characters";
    const std::vector<uint8_t> bytes = SaveFileWriter::Write(foreign);
    std::ofstream(SaveSystem::SavePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(Loaded()->playername, "A name of thirty");
}

TEST_F(SaveSystemTest, DamagedFileIsAnErrorAndIsKeptAsideOnceBeforeTheNextSave) {
    std::vector<uint8_t> damaged = FileBytes(Fixture("values.fun"));
    damaged.resize(200);
    WriteBytes(SaveSystem::SavePath(), damaged);

    const auto damagedLoad = SaveSystem::LoadPlayer();
    ASSERT_FALSE(damagedLoad);
    EXPECT_EQ(damagedLoad.error().file, SaveSystem::SavePath().string());
    EXPECT_NE(damagedLoad.error().reason.find("byte "), std::string::npos)
        << damagedLoad.error().Message();
    EXPECT_FALSE(SaveSystem::LoadPlayer());
    EXPECT_EQ(FileBytes(SaveSystem::SavePath()), damaged); // loading leaves it where it is

    Mirrors player;
    ASSERT_TRUE(SaveSystem::SavePlayer(player));
    ASSERT_TRUE(SaveSystem::SavePlayer(player));
    std::vector<std::string> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "player.fun");
    EXPECT_EQ(entries[1].rfind("player.fun.unreadable-", 0), 0u) << entries[1];
    EXPECT_EQ(FileBytes(dir_ / entries[1]), damaged);
    EXPECT_EQ(Loaded(), PlayerData(player));

    auto lines = engine::Log::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
    EXPECT_NE(lines[0].text.find(entries[1]), std::string::npos) << lines[0].text;
}

TEST_F(SaveSystemTest, RecordOfAnotherClassLoadsAsNoneAndIsKeptAside) {
    std::vector<uint8_t> other = FileBytes(Fixture("values.fun"));
    size_t className = LibraryRecordEnd(other) + 6;
    other[className + 9] = 'X'; // "PlayerDatX"
    WriteBytes(SaveSystem::SavePath(), other);

    EXPECT_EQ(Loaded(), std::nullopt);
    SaveSystem::Examined found = SaveSystem::Examine(SaveSystem::SavePath());
    EXPECT_EQ(found.state, SaveSystem::FileState::OtherClass);
    EXPECT_NE(found.reason.find("PlayerDatX"), std::string::npos) << found.reason;

    ASSERT_TRUE(SaveSystem::SavePlayer(PlayerData()));
    EXPECT_EQ(Entries().size(), 2u);
    EXPECT_EQ(Loaded(), PlayerData());
}

TEST_F(SaveSystemTest, UnusableFilesAreUnreadable) {
    auto path = SaveSystem::SavePath();
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"empty file", [&] { WriteBytes(path, {}); }},
        {"far too large", [&] { WriteBytes(path, std::vector<uint8_t>((1 << 20) + 1, 0)); }},
        {"a folder", [&] { std::filesystem::create_directory(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(SaveSystem::Examine(path).state, SaveSystem::FileState::Unreadable);
        EXPECT_FALSE(SaveSystem::LoadPlayer());
        // A save still goes through, with the unusable thing moved out of its way.
        ASSERT_TRUE(SaveSystem::SavePlayer(PlayerData()));
        EXPECT_EQ(Loaded(), PlayerData());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
    }
}

TEST_F(SaveSystemTest, FailedWriteIsAnErrorAndKeepsTheOldFile) {
    Mirrors player;
    ASSERT_TRUE(SaveSystem::SavePlayer(player));
    const std::vector<uint8_t> before = FileBytes(SaveSystem::SavePath());

    PlayerData bigger(player);
    bigger.playername = std::string(600, 'n');
    {
        FileSizeLimit full(64);
        EXPECT_FALSE(SaveSystem::SavePlayer(bigger));
    }
    EXPECT_EQ(FileBytes(SaveSystem::SavePath()), before);
    EXPECT_EQ(Entries(), std::vector<std::string>{"player.fun"});
}

TEST_F(SaveSystemTest, InTheBackgroundTheLastSaveIsWhatIsReadBackAndAFailedWriteIsLogged) {
    std::vector<uint8_t> damaged = FileBytes(Fixture("values.fun"));
    damaged.resize(200);
    WriteBytes(SaveSystem::SavePath(), damaged);
    engine::Log::Take();

    SaveSystem::WriteInBackground(true);
    Mirrors player;
    for (int32_t coins = 0; coins < 50; ++coins) {
        player.coins = coins;
        ASSERT_TRUE(SaveSystem::SavePlayer(player));
    }
    // A load waits for the writer: the record read back is the last one asked for, and the
    // file is byte for byte what a save on the frame's thread writes.
    EXPECT_EQ(Loaded(), PlayerData(player));
    EXPECT_EQ(FileBytes(SaveSystem::SavePath()), SaveFileWriter::Write(PlayerData(player)));
    // The damaged file was kept aside once, before the first write.
    const std::vector<std::string> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(FileBytes(dir_ / entries[1]), damaged);
    EXPECT_EQ(engine::Log::Take().size(), 1u);

    {
        // A full disk fails the write on the writer's thread; the old file stays whole.
        FileSizeLimit limit(16);
        Mirrors later;
        later.coins = 999;
        ASSERT_TRUE(SaveSystem::SavePlayer(later));
        SaveSystem::FinishWrites();
    }
    const auto lines = engine::Log::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("could not be saved"), std::string::npos) << lines[0].text;
    EXPECT_NE(lines[0].text.find(SaveSystem::SavePath().string()), std::string::npos);
    SaveSystem::WriteInBackground(false);
    EXPECT_EQ(Loaded(), PlayerData(player));
    EXPECT_EQ(Entries().size(), 2u); // no temporary left behind
}

TEST_F(SaveSystemTest, SavesKeptInMemoryReadBackAsTheFileWouldAndTouchNoFile) {
    // A file in place stays as it is and is not read while saves are kept in memory.
    Mirrors onDisk;
    ASSERT_TRUE(SaveSystem::SavePlayer(onDisk));
    const std::vector<uint8_t> before = FileBytes(SaveSystem::SavePath());

    SaveSystem::KeepInMemory(true);
    EXPECT_EQ(Loaded(), std::nullopt);
    Mirrors player;
    player.coins = 41;
    player.playername = std::string(40, 'm');
    ASSERT_TRUE(SaveSystem::SavePlayer(player));
    PlayerData fitted(player);
    fitted.playername = std::string(16, 'm');
    EXPECT_EQ(Loaded(), fitted);
    SaveSystem::KeepInMemory(false);

    EXPECT_EQ(Entries(), std::vector<std::string>{"player.fun"});
    EXPECT_EQ(FileBytes(SaveSystem::SavePath()), before);
    EXPECT_EQ(Loaded(), PlayerData(onDisk));
    // Each time saves go to memory they start from no save file.
    SaveSystem::KeepInMemory(true);
    EXPECT_EQ(Loaded(), std::nullopt);
    SaveSystem::KeepInMemory(false);
    EXPECT_TRUE(engine::Log::Pending().empty());
}
