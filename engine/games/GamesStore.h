#pragma once
// The local games service's records on disk: the machine's players, each player's best score
// per leaderboard, and each player's achievement steps and unlock dates, in one SQLite
// database (games.db in the data folder).
//
// The database runs in write-ahead-log mode with a busy timeout, so two copies of the game
// can use it at once: every change is one immediate transaction (taken before anything is
// read), and a copy that finds the other mid-write waits for it instead of failing. Queries are
// prepared once per connection. The schema carries its version (SQLite's user_version) and is
// brought up from any earlier version on opening.
//
// A file that cannot be opened or fails SQLite's check is kept aside as
// games.db.unreadable-<UTC time> (with its log files) and a new database started, with a log
// line; a database of a newer schema than this game knows is left alone and not used. Runtime
// failures (a full disk, a lock held too long) are logged and reported as a failed call; they
// never throw.

#include "engine/base/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class GamesStore {
public:
    static constexpr int kSchemaVersion = 2;
    // How long a write waits for the other copy of the game, in milliseconds.
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens or creates the database; nullptr (logged) when no usable one can be had.
    static std::unique_ptr<GamesStore> Open(const std::filesystem::path& file);
    ~GamesStore();
    GamesStore(const GamesStore&) = delete;
    GamesStore& operator=(const GamesStore&) = delete;

    struct Player {
        int64_t id = 0;
        std::string name;
    };
    // The player of that name, created on first use; none on a database failure.
    std::optional<Player> PlayerNamed(const std::string& name);
    // The player who signed in last and has not signed out since, if any.
    std::optional<Player> RememberedPlayer();
    // Marks the player as remembered (signed in) or forgotten (signed out); one player at most
    // is remembered.
    bool Remember(int64_t player, bool remembered);

    // Keeps the better of the stored and the reported score. False on a database failure.
    bool ReportScore(int64_t player, const std::string& board, int64_t score, int64_t now);

    enum class Change { Failed, None, Advanced, Unlocked };
    // Adds steps, clamped to the total; reaching the total unlocks. An unlocked achievement
    // stays as it is.
    Change Increment(int64_t player, const std::string& achievement, int32_t steps,
                     int32_t totalSteps, int64_t now);
    // Unlocks at once, with every step taken.
    Change Unlock(int64_t player, const std::string& achievement, int32_t totalSteps, int64_t now);

    struct Progress {
        int32_t steps = 0;
        std::optional<int64_t> unlockedAt; // seconds since 1970, UTC
    };
    std::map<std::string, Progress> Achievements(int64_t player);

    struct Row {
        int32_t rank = 0; // equal scores share a rank
        int64_t player = 0;
        std::string name;
        int64_t value = 0;
    };
    // The best rows of a board, best first (an earlier score first among equals).
    std::vector<Row> Top(const std::string& board, int count);
    // The player's row on a board, or none when the player has no score there.
    std::optional<Row> RowOf(const std::string& board, int64_t player);

    // The schema version on disk (tests).
    int SchemaVersion();

private:
    explicit GamesStore(sqlite3* db) : db_(db) {}
    // Opens, checks and brings the schema up to date; an error, with `damaged` set when the file
    // is not a usable database.
    static Result<sqlite3*> OpenChecked(const std::filesystem::path& file, bool* damaged);
    static Outcome Migrate(sqlite3* db);
    sqlite3_stmt* Prepare(const char* sql);
    bool Begin();
    bool Commit();
    void Rollback();
    void Fail(const std::string& what);

    sqlite3* db_;
    std::map<const char*, sqlite3_stmt*> statements_;
};

} // namespace engine
