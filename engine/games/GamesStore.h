#pragma once
// The local games service's records on disk: the machine's players, each player's best score
// per leaderboard, and each player's achievement steps and unlock dates, in one SQLite
// database (games.db in the data folder).
//
// The database runs in write-ahead-log mode with a busy timeout, so two copies of the game
// can use it at once: every change is one immediate transaction (taken before anything is
// read), and a copy that finds the other mid-write waits for it, up to the busy timeout. A
// change that still finds the database busy fails with LastFailure() == Busy and has written
// nothing, so it can be made again later (GamesWriter does). Queries are prepared once per
// connection. The log is bounded: it is checkpointed every kCheckpointPages pages and cut back to
// kLogLimitBytes when it starts over.
//
// The schema is a table of tables, columns and indexes (kTables in the source). On opening it
// is read and whatever is missing is added: a new database gets everything, an older one what
// later versions brought, and one that lost a table, a column or an index gets it back with a
// log line. Nothing is ever dropped or rewritten, so tables and columns of a newer version of the
// game stay as they are. A new table (the online outbox, say) is one more row of that table and
// one more schema version. SQLite's user_version carries the newest version that has opened the
// file; a database of a newer schema than this game knows is left alone and not used.
//
// A file that cannot be opened, fails SQLite's check or has a table without the columns its
// rows are keyed by (which cannot be added to a table) is kept aside as
// games.db.unreadable-<UTC time> (with its log files) and a new database started, with a log
// line. Runtime failures (a full disk, a lock held too long) are logged (a busy database is not:
// it is expected and the caller retries) and reported as a failed call; they never throw.
//
// One store is used by one thread at a time.

#include "engine/base/Log.h"
#include "engine/base/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class GamesStore {
public:
    static constexpr int kSchemaVersion = 4;
    // How long a write waits for the other copy of the game, in milliseconds, by default.
    static constexpr int kBusyTimeoutMs = 5000;
    // The log's bounds: a checkpoint every this many pages, and its size when it starts over.
    static constexpr int kCheckpointPages = 64;
    static constexpr int64_t kLogLimitBytes = 256 * 1024;

    // Why the last call failed: the database was busy (held by another program or copy: try
    // again later), or anything else.
    enum class Failure { None, Busy, Other };

    struct Options {
        int busyTimeoutMs = kBusyTimeoutMs;
        // Where the store's log lines go; the engine log when empty. A store used off the
        // frame's thread hands them to the frame this way.
        std::function<void(LogLevel, const std::string&)> log;
    };

    // Opens or creates the database; nullptr (logged) when no usable one can be had, with
    // `failure` (when given) saying whether it was only busy, so opening again later may work.
    static std::unique_ptr<GamesStore> Open(const std::filesystem::path& file,
                                            const Options& options, Failure* failure = nullptr);
    static std::unique_ptr<GamesStore> Open(const std::filesystem::path& file) {
        return Open(file, Options{});
    }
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

    // What waits to be sent to the online service, oldest first: a `kind` ("replay",
    // "achievement"), the request's path, its request id (so a resend counts once) and body.
    struct OutboxEntry {
        int64_t id = 0;
        std::string kind;
        std::string path;
        std::string requestId;
        std::string body;
        int64_t created = 0;
    };
    // Keeps an entry; when the outbox then holds more than `limitBytes` of bodies, the oldest
    // replays other than this one are dropped (named in `dropped`). The new id, none on a
    // failure.
    std::optional<int64_t> OutboxAdd(const OutboxEntry& entry, int64_t limitBytes,
                                     std::vector<OutboxEntry>* dropped);
    std::optional<OutboxEntry> OutboxFirst();
    bool OutboxRemove(int64_t id);
    // Entries waiting; -1 on a failure.
    int64_t OutboxCount();

    // What the online service answered about a run sent to it ("verified", "refused", "queued"), by
    // the server's run id; every run's answer known.
    bool SetRunStanding(const std::string& run, const std::string& standing,
                        const std::string& reason, int64_t now);
    std::map<std::string, std::string> RunStandings();

    // Why the last call failed; None after one that did not. Reads fail too: an empty answer
    // with a failure is not an empty board.
    Failure LastFailure() const { return failure_; }

    // The schema version on disk (tests).
    int SchemaVersion();

private:
    enum class OpenFailure { Busy, Damaged, Other };
    struct OpenError {
        OpenFailure kind;
        std::string reason;
    };
    GamesStore(sqlite3* db, Options options) : db_(db), options_(std::move(options)) {}
    // Opens, checks and brings the schema up to date and whole.
    static std::variant<sqlite3*, OpenError> OpenChecked(const std::filesystem::path& file,
                                                         const Options& options);
    // Adds what the schema lacks; `mended` gets a line for each thing that should have been
    // there already.
    static std::optional<OpenError> Mend(sqlite3* db, std::vector<std::string>* mended);
    static void Write(const Options& options, LogLevel level, const std::string& text);
    // Starts a call: no failure yet.
    void Start() { failure_ = Failure::None; }
    sqlite3_stmt* Prepare(const char* sql);
    bool Begin();
    bool Commit();
    void Rollback();
    // Notes a failure of the last statement; logged unless the database was only busy.
    void Fail(const std::string& what);

    sqlite3* db_;
    Options options_;
    Failure failure_ = Failure::None;
    std::map<const char*, sqlite3_stmt*> statements_;
};

} // namespace engine
