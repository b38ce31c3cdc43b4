// The local games service's database: best scores and ranks, clamped increments and single
// unlocks, what survives reopening, the schema brought up from its first version and mended when
// a part of it is lost, damaged or misplaced files kept aside, two copies opening a new file and
// writing at the same time, a busy database, and the log's size.

#include "engine/games/GamesStore.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>

namespace {

using engine::GamesStore;
using Change = GamesStore::Change;

// Runs SQL on the file through a connection of its own, as another program would.
void Sql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // One call runs all the statements in the text, in order, and stops at the first that fails.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "");
    // The message is allocated by SQLite and must be freed by it; after a success it is null,
    // which sqlite3_free accepts.
    sqlite3_free(message);
    sqlite3_close(db);
}

// A single integer answer of a query on the file.
int64_t Number(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Stays -1 when the query fails or gives no row, which keeps a failure apart from a count of
    // 0.
    int64_t answer = -1;
    sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
            *static_cast<int64_t*>(out) = values[0] ? std::atoll(values[0]) : -1;
            // Any other value would make SQLite abort the query.
            return 0;
        },
        &answer, nullptr);
    sqlite3_close(db);
    return answer;
}

// Gives each test a folder of its own and an empty, silent log, so that tests can demand an exact
// number of log lines. Open may be called several times in a test, each call giving a separate
// store on the same file.
class GamesStoreTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // Drops lines left over from earlier tests, which would otherwise be counted here.
        engine::Log::Take();
    }
    void TearDown() override { engine::Log::SetEcho(true); }

    std::filesystem::path File() const { return folder_.Path() / "games.db"; }
    // An empty pointer means the file was refused, as a database of a newer version is, so tests
    // check the result before using it.
    std::unique_ptr<GamesStore> Open() { return GamesStore::Open(File()); }

    // Files beside the database that hold a damaged copy.
    std::vector<std::filesystem::path> KeptAside() const {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            const std::string name = entry.path().filename().string();
            // Position 0 makes this a test of the beginning of the name. SQLite's companion files
            // are passed over, so a database moved together with them counts once.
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
    // Asking for a known name finds the same player instead of making a second one.
    EXPECT_EQ(store->PlayerNamed("Ann")->id, ann.id);
    // The last argument is the time of the report. Small rising numbers make the order of equal
    // scores predictable.
    EXPECT_TRUE(store->ReportScore(ann.id, "high", 500, 1));
    EXPECT_TRUE(store->ReportScore(ann.id, "high", 300, 2)); // lower: the best stays
    EXPECT_TRUE(store->ReportScore(bob.id, "high", 900, 3));
    EXPECT_TRUE(store->ReportScore(cy.id, "high", 500, 4));
    // A score on another board must not appear among the three rows of "high", nor give Ann a row
    // on "other".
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
    // The arguments are the steps to add, the total that unlocks, and the time. Here 0 + 4 is
    // below 10, so the achievement advances; adding 50 later would make 54, which is kept as 10
    // and unlocks at time 200. The calls after that change nothing, so the time stays 200.
    EXPECT_EQ(store->Increment(me, "ten", 4, 10, 100), Change::Advanced);
    EXPECT_EQ(store->Increment(me, "ten", 0, 10, 100), Change::None);
    EXPECT_EQ(store->Increment(me, "ten", 50, 10, 200), Change::Unlocked);
    EXPECT_EQ(store->Increment(me, "ten", 1, 10, 300), Change::None);
    EXPECT_EQ(store->Unlock(me, "ten", 10, 400), Change::None);
    // Unlock works on an achievement with no steps recorded yet, and reports the unlocking once.
    EXPECT_EQ(store->Unlock(me, "once", 1, 500), Change::Unlocked);
    EXPECT_EQ(store->Unlock(me, "once", 1, 600), Change::None);
    EXPECT_EQ(store->Increment(me, "big", 2'147'483'647, 2'147'483'647, 700), Change::Unlocked);
    // The plain sum would be 4,294,967,294, which does not fit in 32 bits; without care it would
    // wrap to a negative count.
    EXPECT_EQ(store->Increment(me, "big", 2'147'483'647, 2'147'483'647, 800), Change::None);

    const auto progress = store->Achievements(me);
    EXPECT_EQ(progress.at("ten").steps, 10);
    EXPECT_EQ(progress.at("ten").unlockedAt, 200);
    EXPECT_EQ(progress.at("once").unlockedAt, 500);
    EXPECT_EQ(progress.at("big").steps, 2'147'483'647);
}

TEST_F(GamesStoreTest, StepsUnlockAtTheTotalNotOneBeforeAndClampAtThe32BitLimit) {
    auto store = Open();
    ASSERT_TRUE(store);
    const int64_t me = store->PlayerNamed("me")->id;
    struct Case {
        const char* what;
        int32_t before; // steps already taken
        int32_t steps;
        int32_t total;
        Change change;
        int32_t after;
    };
    const Case cases[] = {
        {"one short of the total", 0, 9, 10, Change::Advanced, 9},
        {"exactly the total", 9, 1, 10, Change::Unlocked, 10},
        {"a single-step achievement", 0, 1, 1, Change::Unlocked, 1},
        {"one short of the 32-bit limit", 0, 2'147'483'646, 2'147'483'647, Change::Advanced,
         2'147'483'646},
        {"past the 32-bit limit", 2'147'483'646, 2'147'483'647, 2'147'483'647, Change::Unlocked,
         2'147'483'647},
        {"a negative step", 3, -1, 10, Change::None, 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets an achievement of its own, so steps from one case cannot carry over into
        // the next.
        const std::string id = "edge " + std::to_string(n++);
        // The starting steps are put in by a call of their own. They must stay below the total, or
        // that call would unlock the achievement before the step under test.
        if (c.before > 0) {
            ASSERT_EQ(store->Increment(me, id, c.before, c.total, 1), Change::Advanced);
        }
        EXPECT_EQ(store->Increment(me, id, c.steps, c.total, 2), c.change);
        const auto progress = store->Achievements(me);
        // An achievement without a record is missing from the map, where at() would throw, so it
        // is looked up by count first and read as 0 steps.
        EXPECT_EQ(progress.count(id) ? progress.at(id).steps : 0, c.after);
        EXPECT_EQ(progress.count(id) && progress.at(id).unlockedAt.has_value(),
                  c.change == Change::Unlocked);
    }
}

TEST_F(GamesStoreTest, AScoreEqualToTheBestKeepsItsTimeAndZeroIsAScore) {
    auto store = Open();
    const int64_t ann = store->PlayerNamed("Ann")->id;
    const int64_t bob = store->PlayerNamed("Bob")->id;
    EXPECT_TRUE(store->ReportScore(ann, "high", 0, 1));
    // A first score of 0 must make a row; treating it as no score would leave RowOf empty here.
    EXPECT_EQ(store->RowOf("high", ann)->value, 0);
    EXPECT_TRUE(store->ReportScore(bob, "high", 500, 2));
    // Ann reaches 500 at time 3, after Bob at time 2, so she is listed second while sharing rank 1
    // with him. Had Bob's repeat at time 4 replaced his time, she would come first.
    EXPECT_TRUE(store->ReportScore(ann, "high", 500, 3));
    // Bob reports the same best again later: he keeps his earlier time, so his place.
    EXPECT_TRUE(store->ReportScore(bob, "high", 500, 4));
    const auto top = store->Top("high", 10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].name, "Bob");
    EXPECT_EQ(top[1].name, "Ann");
    EXPECT_EQ(top[1].rank, 1);
    // A limit of 0 means no rows, not a list without a limit.
    EXPECT_TRUE(store->Top("high", 0).empty());
}

TEST_F(GamesStoreTest, AReopenedDatabaseKeepsScoresStepsAndTheRememberedPlayer) {
    {
        // The inner scope closes this store before the file is opened again, so what is read below
        // comes from the file.
        auto store = Open();
        const int64_t me = store->PlayerNamed("me")->id;
        // A second, later player makes sure that the one remembered is the one asked for and not
        // simply the newest.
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
    // Passing false forgets the player, after which nobody is remembered.
    EXPECT_TRUE(store->Remember(remembered->id, false));
    EXPECT_FALSE(store->RememberedPlayer());
    EXPECT_TRUE(engine::Log::Pending().empty());
}

TEST_F(GamesStoreTest, ADatabaseOfTheFirstVersionIsBroughtUpWithItsRecords) {
    // Builds the old tables by hand, without the remembered column or the index on scores that the
    // current schema has, and marks them as version 1. The player has id 7, so a record renumbered
    // on the way would be noticed.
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
    EXPECT_EQ(store->SchemaVersion(), GamesStore::kSchemaVersion);
    // PlayerNamed makes a player when the name is unknown, so the check is on the id: 7 shows that
    // the old row was found.
    EXPECT_EQ(store->PlayerNamed("old")->id, 7);
    EXPECT_EQ(store->RowOf("high", 7)->value, 4321);
    EXPECT_FALSE(store->RememberedPlayer());
    // Needs the column that the old players table lacks, so it works only if the upgrade added it.
    EXPECT_TRUE(store->Remember(7, true));
    // The 6 old steps and 4 new ones make exactly 10, which shows that the old count was carried
    // over.
    EXPECT_EQ(store->Increment(7, "ten", 4, 10, 5), Change::Unlocked);
    // An old version is upgraded in place and not treated as damage.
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
                 // The store closes at the end of this inner block, before the file is cut.
                 // Closing the last connection also moves the write-ahead log into the database
                 // file, so the cut hits real data.
                 auto store = GamesStore::Open(file);
                 // Enough players to make the file longer than 5000 bytes; resize_file would
                 // otherwise lengthen a short file instead of cutting it.
                 for (int i = 0; i < 200; ++i) {
                     store->PlayerNamed("player " + std::to_string(i));
                 }
             }
             std::filesystem::resize_file(file, 5000);
         }},
        {"a folder in its place",
         [](const auto& file) { std::filesystem::create_directories(file / "inside"); }},
        // A key cannot be added to a table, and without it every score would be a new row.
        {"a table without its key",
         [](const auto& file) {
             // The store first makes a complete database and closes it, then the table is swapped
             // from outside. The version number in the file stays as it was, so the loss can be
             // seen only in the table itself.
             GamesStore::Open(file).reset();
             Sql(file, "DROP TABLE scores; CREATE TABLE scores (board TEXT, player INTEGER,"
                       " value INTEGER, updated INTEGER)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a folder of its own, so a copy kept aside by one is not counted for the
        // next.
        testsupport::TempFolder folder;
        const auto file = folder.Path() / "games.db";
        c.damage(file);
        // Two of the cases open a store while doing the damage, so the log is emptied to leave
        // just the lines of the opening under test.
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
        // The new database at the same path must accept changes, not merely open.
        const int64_t me = store->PlayerNamed("me")->id;
        EXPECT_TRUE(store->ReportScore(me, "high", 1, 1));
    }
}

TEST_F(GamesStoreTest, ADatabaseOfANewerGameIsLeftAlone) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // A version number far above the current one is enough to mark the file as newer; no tables
    // are needed.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(Open());
    const auto lines = engine::Log::Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("newer version"), std::string::npos);
    // The file must stay under its own name: moved aside, its records would be out of reach of the
    // newer game that wrote it.
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(GamesStoreTest, TwoConnectionsWritingAtOnceLoseNothing) {
    auto first = Open();
    auto second = Open();
    ASSERT_TRUE(first && second);
    const int64_t me = first->PlayerNamed("me")->id;
    constexpr int kEach = 150;
    // The two threads share a player, an achievement and a board, so each change competes with the
    // other store's. The total of 1,000,000 is far above the 300 steps taken, so clamping cannot
    // hide a lost one.
    auto write = [&](GamesStore& store, int64_t base) {
        for (int i = 0; i < kEach; ++i) {
            EXPECT_NE(store.Increment(me, "many", 1, 1'000'000, 1), Change::Failed);
            EXPECT_TRUE(store.ReportScore(me, "high", base + i, 1));
        }
    };
    // This thread reports 0 to 149 and the other 10,000 to 10,149, so the best score must end as
    // 10,149 however the writes interleave. std::ref is needed because std::thread copies its
    // arguments, and the function takes the store by reference.
    std::thread a(write, std::ref(*first), 0);
    std::thread b(write, std::ref(*second), 10'000);
    a.join();
    b.join();
    // Each total is read through one store but includes the other's writes. Two increments that
    // read the same old count would leave fewer than 300 steps.
    EXPECT_EQ(first->Achievements(me).at("many").steps, 2 * kEach);
    EXPECT_EQ(second->RowOf("high", me)->value, 10'000 + kEach - 1);
    EXPECT_TRUE(engine::Log::Pending().empty());
}

TEST_F(GamesStoreTest, ALostTableColumnOrIndexIsAddedAgainAndWhatThisVersionDoesNotKnowIsKept) {
    struct Case {
        const char* what;
        const char* damage;
        const char* lost; // as the log line names it
    };
    const Case cases[] = {
        {"a table", "DROP TABLE achievements", "the table achievements"},
        {"a column", "ALTER TABLE players DROP COLUMN remembered", "the column players.remembered"},
        {"an index", "DROP INDEX scores_by_value", "the index scores_by_value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder folder;
        const auto file = folder.Path() / "games.db";
        int64_t me = 0;
        {
            // Closes the store before the file is altered from outside, so the damage is met by a
            // fresh opening.
            auto store = GamesStore::Open(file);
            me = store->PlayerNamed("me")->id;
            store->ReportScore(me, "high", 1234, 1);
        }
        // What a newer version of the game might have added.
        Sql(file, "CREATE TABLE friends (id INTEGER PRIMARY KEY, body TEXT);"
                  "INSERT INTO friends (body) VALUES ('kept');"
                  "ALTER TABLE scores ADD COLUMN replay TEXT DEFAULT 'run-1'");
        // The damage comes after the additions, so the mending has to work on a database that also
        // holds a table and a column it does not know.
        Sql(file, c.damage);
        engine::Log::Take();

        auto store = GamesStore::Open(file);
        ASSERT_TRUE(store);
        const auto lines = engine::Log::Take();
        // One loss gives one line, and that line names the lost part. The unknown table and column
        // are not reported.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find(c.lost), std::string::npos) << lines[0].text;
        EXPECT_TRUE(KeptAside().empty());
        // Every kind of update is kept again, beside what was there.
        EXPECT_TRUE(store->Remember(me, true));
        EXPECT_EQ(store->RememberedPlayer()->id, me);
        EXPECT_EQ(store->Increment(me, "ten", 3, 10, 1), Change::Advanced);
        EXPECT_EQ(store->Achievements(me).at("ten").steps, 3);
        EXPECT_TRUE(store->ReportScore(me, "high", 2000, 2));
        EXPECT_EQ(store->RowOf("high", me)->value, 2000);
        // Closes the store so that the file is looked at through a separate connection, after the
        // changes above.
        store.reset();
        EXPECT_EQ(Number(file, "SELECT COUNT(*) FROM friends WHERE body = 'kept'"), 1);
        // Adding the column with a default gave the existing score row the value 'run-1'. A count
        // of 1 shows that the column is still there and that the better score did not add a second
        // row.
        EXPECT_EQ(Number(file, "SELECT COUNT(*) FROM scores WHERE replay = 'run-1'"), 1);
        // Mended once: the next start has nothing to say.
        ASSERT_TRUE(GamesStore::Open(file));
        EXPECT_TRUE(engine::Log::Take().empty());
    }
}

TEST_F(GamesStoreTest, TheOutboxKeepsItsOrderAcrossOpeningsAndDropsTheOldestReplaysPastItsLimit) {
    using Entry = GamesStore::OutboxEntry;
    // Entries go in with id 0 and are later removed by the id that OutboxFirst returns. All of
    // them carry the same time, 1, so the order in which they come out cannot rest on it.
    auto entry = [](const char* kind, const char* path, size_t bytes) {
        return Entry{0, kind, path, std::string("id-") + path, std::string(bytes, 'x'), 1};
    };
    // Lives outside the inner scope and is passed to each OutboxAdd, which appends the entries it
    // had to drop, so the caller learns what will not be sent.
    std::vector<Entry> dropped;
    {
        auto store = Open();
        // The three bodies come to 400 + 10 + 400 = 810 bytes, under the limit of 1000, so nothing
        // is dropped yet.
        ASSERT_TRUE(store->OutboxAdd(entry("replay", "r1", 400), 1000, &dropped));
        ASSERT_TRUE(store->OutboxAdd(entry("achievement", "a1", 10), 1000, &dropped));
        ASSERT_TRUE(store->OutboxAdd(entry("replay", "r2", 400), 1000, &dropped));
        EXPECT_TRUE(dropped.empty());
    }
    // Reopened (as after a restart of the game): the same entries, oldest first.
    auto store = Open();
    // Looking at the first entry does not take it out; it stays until OutboxRemove, or until the
    // limit pushes it out as happens to r1 below.
    auto first = store->OutboxFirst();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, "r1");
    EXPECT_EQ(first->requestId, "id-r1");
    EXPECT_EQ(first->body.size(), 400u);
    // Past the limit the oldest replay goes, never the report or the newest entry.
    ASSERT_TRUE(store->OutboxAdd(entry("replay", "r3", 400), 1000, &dropped));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].path, "r1");
    EXPECT_EQ(store->OutboxCount(), 3);
    std::vector<std::string> order;
    // Three entries are left, but the loop is bounded at 5 so that it ends even if a removal did
    // nothing and the same entry kept coming back.
    for (int i = 0; i < 5; ++i) {
        auto next = store->OutboxFirst();
        if (!next) {
            break;
        }
        order.push_back(next->path);
        EXPECT_TRUE(store->OutboxRemove(next->id));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "r2", "r3"}));
    EXPECT_EQ(store->OutboxCount(), 0);
}

TEST_F(GamesStoreTest, TwoCopiesOpeningANewDatabaseAtTheSameMomentBothGetIt) {
    // The copies' log lines, gathered from both threads.
    std::mutex mutex;
    std::string lines;
    GamesStore::Options options;
    // Both opening threads may log at once, so the shared text is changed under a lock.
    options.log = [&](engine::LogLevel, const std::string& text) {
        std::lock_guard lock(mutex);
        lines += text + "\n";
    };
    // Each try starts from no file, both copies released at once.
    for (int attempt = 0; attempt < 40; ++attempt) {
        SCOPED_TRACE(attempt);
        testsupport::TempFolder folder;
        const auto file = folder.Path() / "games.db";
        // Each thread fills its own slot and the slots are read after both joins, so they need no
        // lock. Declared after the folder, the stores are destroyed before it.
        std::unique_ptr<GamesStore> stores[2];
        // Each thread counts the latch down and waits, so neither opens the file until both are
        // running; otherwise the first might finish before the second began.
        std::latch start(2);
        auto open = [&](int which) {
            start.arrive_and_wait();
            stores[which] = GamesStore::Open(file, options);
        };
        std::thread a(open, 0);
        std::thread b(open, 1);
        a.join();
        b.join();
        ASSERT_TRUE(stores[0] && stores[1]) << lines;
        // The player is made through one store and used through the other, which shows that both
        // have the same file open and not one of them a copy moved aside.
        EXPECT_TRUE(stores[1]->ReportScore(stores[0]->PlayerNamed("me")->id, "high", 1, 1));
    }
    // Checked after all the tries: neither copy may report the other's half-made database as
    // damaged or incomplete.
    EXPECT_EQ(lines, "");
}

TEST_F(GamesStoreTest, ABusyDatabaseFailsAChangeWithoutALogLineAndTheSameChangeWorksLater) {
    auto store = Open();
    // The player must exist before the database is held, since adding one is a write too.
    const int64_t me = store->PlayerNamed("me")->id;
    auto patient = GamesStore::Open(File(), GamesStore::Options{50, nullptr});
    ASSERT_TRUE(patient);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // With a write-ahead log, an exclusive transaction keeps out other writers but not readers.
    // That is why the two changes below fail while the read succeeds.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(patient->ReportScore(me, "high", 700, 1));
    EXPECT_EQ(patient->LastFailure(), GamesStore::Failure::Busy);
    EXPECT_EQ(patient->Increment(me, "ten", 1, 10, 1), Change::Failed);
    EXPECT_EQ(patient->LastFailure(), GamesStore::Failure::Busy);
    // Reads go on while another program writes.
    EXPECT_TRUE(patient->Achievements(me).empty());
    // A call that succeeds clears the failure of the one before, so LastFailure has to be read
    // right after the call it concerns.
    EXPECT_EQ(patient->LastFailure(), GamesStore::Failure::None);
    EXPECT_TRUE(engine::Log::Pending().empty());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The same changes with the same values go through the same store, which needs no reopening
    // after a busy failure. Reading them through the other store shows that they reached the file.
    EXPECT_TRUE(patient->ReportScore(me, "high", 700, 1));
    EXPECT_EQ(patient->Increment(me, "ten", 1, 10, 1), Change::Advanced);
    EXPECT_EQ(store->RowOf("high", me)->value, 700);
    EXPECT_EQ(store->Achievements(me).at("ten").steps, 1) << "the failed one wrote nothing";
}

TEST_F(GamesStoreTest, TheLogStaysSmallBesideASmallDatabase) {
    auto store = Open();
    const int64_t me = store->PlayerNamed("me")->id;
    // Thousands of small changes, as hours of play make them.
    for (int i = 0; i < 3000; ++i) {
        // The reports go round 40 boards, 75 to each, and the value rises each time: board 0 gets
        // 0, 40, 80 and so on. Every report is thus a new best and a real write, not one that
        // could be skipped.
        ASSERT_TRUE(store->ReportScore(me, "board " + std::to_string(i % 40), i, i));
    }
    // Measured while the store is still open, because SQLite removes this file when the last
    // connection closes, and file_size throws when there is no file.
    const auto log = std::filesystem::file_size(File().string() + "-wal");
    EXPECT_LT(log, 1024u * 1024u) << "the log holds " << log << " bytes";
}

} // namespace
