// The local games service's database: best scores and ranks, clamped increments and single
// unlocks, what survives reopening, the schema brought up from its first version, damaged or
// misplaced files kept aside, and two connections writing at the same time.

#include "engine/games/GamesStore.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <thread>

namespace {

using engine::GamesStore;
using Change = GamesStore::Change;

class GamesStoreTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Take();
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    std::filesystem::path File() const { return folder_.Path() / "games.db"; }
    std::unique_ptr<GamesStore> Open() { return GamesStore::Open(File()); }

    // Files beside the database that hold a damaged copy.
    std::vector<std::filesystem::path> KeptAside() const {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("games.db.unreadable-", 0) == 0 &&
                name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
                out.push_back(entry.path());
            }
        }
        return out;
    }

    testsupport::TempFolder folder_;
};

TEST_F(GamesStoreTest, KeepsEachPlayersBestScoreAndRanksEqualScoresAlike) {
    auto store = Open();
    ASSERT_TRUE(store);
    auto ann = store->PlayerNamed("Ann").value();
    auto bob = store->PlayerNamed("Bob").value();
    auto cy = store->PlayerNamed("Cy").value();
    EXPECT_EQ(store->PlayerNamed("Ann")->id, ann.id);
    EXPECT_TRUE(store->ReportScore(ann.id, "high", 500, 1));
    EXPECT_TRUE(store->ReportScore(ann.id, "high", 300, 2)); // lower: the best stays
    EXPECT_TRUE(store->ReportScore(bob.id, "high", 900, 3));
    EXPECT_TRUE(store->ReportScore(cy.id, "high", 500, 4));
    EXPECT_TRUE(store->ReportScore(cy.id, "other", 7, 4));

    const auto top = store->Top("high", 10);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].name, "Bob");
    EXPECT_EQ(top[0].rank, 1);
    EXPECT_EQ(top[1].name, "Ann"); // the earlier of two equal scores comes first
    EXPECT_EQ(top[1].value, 500);
    EXPECT_EQ(top[1].rank, 2);
    EXPECT_EQ(top[2].name, "Cy");
    EXPECT_EQ(top[2].rank, 2);
    EXPECT_EQ(store->Top("high", 1).size(), 1u);
    EXPECT_EQ(store->RowOf("high", cy.id)->rank, 2);
    EXPECT_FALSE(store->RowOf("other", ann.id));
}

TEST_F(GamesStoreTest, IncrementsClampAtTheTotalAndAnUnlockHappensOnce) {
    auto store = Open();
    ASSERT_TRUE(store);
    const int64_t me = store->PlayerNamed("me")->id;
    EXPECT_EQ(store->Increment(me, "ten", 4, 10, 100), Change::Advanced);
    EXPECT_EQ(store->Increment(me, "ten", 0, 10, 100), Change::None);
    EXPECT_EQ(store->Increment(me, "ten", 50, 10, 200), Change::Unlocked);
    EXPECT_EQ(store->Increment(me, "ten", 1, 10, 300), Change::None);
    EXPECT_EQ(store->Unlock(me, "ten", 10, 400), Change::None);
    EXPECT_EQ(store->Unlock(me, "once", 1, 500), Change::Unlocked);
    EXPECT_EQ(store->Unlock(me, "once", 1, 600), Change::None);
    EXPECT_EQ(store->Increment(me, "big", 2'147'483'647, 2'147'483'647, 700), Change::Unlocked);
    EXPECT_EQ(store->Increment(me, "big", 2'147'483'647, 2'147'483'647, 800), Change::None);

    const auto progress = store->Achievements(me);
    EXPECT_EQ(progress.at("ten").steps, 10);
    EXPECT_EQ(progress.at("ten").unlockedAt, 200);
    EXPECT_EQ(progress.at("once").unlockedAt, 500);
    EXPECT_EQ(progress.at("big").steps, 2'147'483'647);
}

TEST_F(GamesStoreTest, AReopenedDatabaseKeepsScoresStepsAndTheRememberedPlayer) {
    {
        auto store = Open();
        const int64_t me = store->PlayerNamed("me")->id;
        store->PlayerNamed("other");
        store->ReportScore(me, "high", 1234, 1);
        store->Increment(me, "ten", 3, 10, 1);
        EXPECT_TRUE(store->Remember(me, true));
    }
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SchemaVersion(), GamesStore::kSchemaVersion);
    auto remembered = store->RememberedPlayer();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->name, "me");
    EXPECT_EQ(store->RowOf("high", remembered->id)->value, 1234);
    EXPECT_EQ(store->Achievements(remembered->id).at("ten").steps, 3);
    EXPECT_TRUE(store->Remember(remembered->id, false));
    EXPECT_FALSE(store->RememberedPlayer());
    EXPECT_TRUE(engine::Log::Pending().empty());
}

TEST_F(GamesStoreTest, ADatabaseOfTheFirstVersionIsBroughtUpWithItsRecords) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
                     " created INTEGER NOT NULL);"
                     "CREATE TABLE scores (board TEXT NOT NULL, player INTEGER NOT NULL,"
                     " value INTEGER NOT NULL, updated INTEGER NOT NULL,"
                     " PRIMARY KEY (board, player));"
                     "CREATE TABLE achievements (achievement TEXT NOT NULL,"
                     " player INTEGER NOT NULL, steps INTEGER NOT NULL DEFAULT 0,"
                     " unlocked INTEGER, PRIMARY KEY (achievement, player));"
                     "INSERT INTO players VALUES (7, 'old', 1);"
                     "INSERT INTO scores VALUES ('high', 7, 4321, 1);"
                     "INSERT INTO achievements VALUES ('ten', 7, 6, NULL);"
                     "PRAGMA user_version=1;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SchemaVersion(), 2);
    EXPECT_EQ(store->PlayerNamed("old")->id, 7);
    EXPECT_EQ(store->RowOf("high", 7)->value, 4321);
    EXPECT_FALSE(store->RememberedPlayer());
    EXPECT_TRUE(store->Remember(7, true));
    EXPECT_EQ(store->Increment(7, "ten", 4, 10, 5), Change::Unlocked);
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(GamesStoreTest, ADamagedOrMisplacedDatabaseIsKeptAsideAndStartedAnew) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const Case cases[] = {
        {"not a database", [](const auto& file) { std::ofstream(file) << "player.fun?"; }},
        {"cut short",
         [](const auto& file) {
             {
                 auto store = GamesStore::Open(file);
                 for (int i = 0; i < 200; ++i) {
                     store->PlayerNamed("player " + std::to_string(i));
                 }
             }
             std::filesystem::resize_file(file, 5000);
         }},
        {"a folder in its place",
         [](const auto& file) { std::filesystem::create_directories(file / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder folder;
        const auto file = folder.Path() / "games.db";
        c.damage(file);
        engine::Log::Take();
        auto store = GamesStore::Open(file);
        ASSERT_TRUE(store);
        const auto lines = engine::Log::Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find("kept it aside as"), std::string::npos) << lines[0].text;
        int aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            aside += entry.path().filename().string().rfind("games.db.unreadable-", 0) == 0 &&
                     entry.path().extension() != ".db-wal";
        }
        EXPECT_GE(aside, 1);
        const int64_t me = store->PlayerNamed("me")->id;
        EXPECT_TRUE(store->ReportScore(me, "high", 1, 1));
    }
}

TEST_F(GamesStoreTest, ADatabaseOfANewerGameIsLeftAlone) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(Open());
    const auto lines = engine::Log::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("newer version"), std::string::npos);
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(GamesStoreTest, TwoConnectionsWritingAtOnceLoseNothing) {
    auto first = Open();
    auto second = Open();
    ASSERT_TRUE(first && second);
    const int64_t me = first->PlayerNamed("me")->id;
    constexpr int kEach = 150;
    auto write = [&](GamesStore& store, int64_t base) {
        for (int i = 0; i < kEach; ++i) {
            EXPECT_NE(store.Increment(me, "many", 1, 1'000'000, 1), Change::Failed);
            EXPECT_TRUE(store.ReportScore(me, "high", base + i, 1));
        }
    };
    std::thread a(write, std::ref(*first), 0);
    std::thread b(write, std::ref(*second), 10'000);
    a.join();
    b.join();
    EXPECT_EQ(first->Achievements(me).at("many").steps, 2 * kEach);
    EXPECT_EQ(second->RowOf("high", me)->value, 10'000 + kEach - 1);
    EXPECT_TRUE(engine::Log::Pending().empty());
}

} // namespace
