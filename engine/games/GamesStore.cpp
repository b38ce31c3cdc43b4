#include "engine/games/GamesStore.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Each step brings the schema from the version before it to its own; a database is brought up
// one step at a time, so a file of any earlier version opens.
const char* const kMigrations[] = {
    // 1: players, best scores and achievement progress.
    "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
    " created INTEGER NOT NULL);"
    "CREATE TABLE scores (board TEXT NOT NULL, player INTEGER NOT NULL REFERENCES players(id),"
    " value INTEGER NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY (board, player));"
    "CREATE TABLE achievements (achievement TEXT NOT NULL,"
    " player INTEGER NOT NULL REFERENCES players(id), steps INTEGER NOT NULL DEFAULT 0,"
    " unlocked INTEGER, PRIMARY KEY (achievement, player));",
    // 2: the sign-in is remembered until the player signs out; boards are read best first.
    "ALTER TABLE players ADD COLUMN remembered INTEGER NOT NULL DEFAULT 0;"
    "CREATE INDEX scores_by_value ON scores (board, value DESC, updated);",
};
static_assert(std::size(kMigrations) == GamesStore::kSchemaVersion);

Outcome Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Error error{"", "", message ? message : sqlite3_errmsg(db)};
        sqlite3_free(message);
        return error;
    }
    return Done{};
}

// A single text or integer answer of a pragma; nullopt when the statement fails.
std::optional<std::string> Answer(sqlite3* db, const char* sql, int* code) {
    sqlite3_stmt* statement = nullptr;
    *code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (*code != SQLITE_OK) {
        return std::nullopt;
    }
    std::optional<std::string> answer;
    *code = sqlite3_step(statement);
    if (*code == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        answer = text ? reinterpret_cast<const char*>(text) : "";
        *code = SQLITE_OK;
    } else if (*code == SQLITE_DONE) {
        answer = "";
        *code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return answer;
}

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_FORMAT;
}

// Moves the database and its log files to a free name beside it.
Result<fs::path> KeepAside(const fs::path& file) {
    const Result<fs::path> moved = Files::MoveAside(file);
    if (!moved) {
        return moved.error();
    }
    const fs::path& target = *moved;
    std::error_code ec;
    // The log files belong to the damaged file; a new database must not replay them.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path log = file.string() + suffix;
        if (fs::symlink_status(log, ec).type() != fs::file_type::not_found) {
            std::rename(log.c_str(), (target.string() + suffix).c_str());
        }
    }
    return target;
}

// Resets a prepared statement when a use of it ends, however it ends.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        if (statement_) {
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// A board row of a statement selecting rank, player, name and value, in that order.
GamesStore::Row BoardRow(sqlite3_stmt* s) {
    return {static_cast<int32_t>(sqlite3_column_int64(s, 0)), sqlite3_column_int64(s, 1),
            ColumnText(s, 2), sqlite3_column_int64(s, 3)};
}

} // namespace

Result<sqlite3*> GamesStore::OpenChecked(const fs::path& file, bool* damaged) {
    *damaged = false;
    std::error_code ec;
    if (fs::is_directory(file, ec)) {
        *damaged = true;
        return Error{file.string(), "", "a folder is in its place"};
    }
    sqlite3* db = nullptr;
    int code =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int failure, std::string reason) -> Result<sqlite3*> {
        *damaged = IsDamage(failure);
        sqlite3_close_v2(db);
        return Error{file.string(), "", std::move(reason)};
    };
    if (code != SQLITE_OK) {
        return fail(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The first read of the file: a file that is not a database fails here.
    auto mode = Answer(db, "PRAGMA journal_mode=WAL", &code);
    if (!mode) {
        return fail(code, sqlite3_errmsg(db));
    }
    if (*mode != "wal") {
        return fail(SQLITE_CANTOPEN, "the write-ahead log cannot be used (" + *mode + ")");
    }
    auto check = Answer(db, "PRAGMA quick_check", &code);
    if (!check) {
        return fail(code, sqlite3_errmsg(db));
    }
    if (*check != "ok") {
        return fail(SQLITE_CORRUPT, "it fails the database check: " + *check);
    }
    Exec(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON");
    if (const Outcome migrated = Migrate(db); !migrated) {
        *damaged = false;
        sqlite3_close_v2(db);
        return Error{file.string(), "", migrated.error().reason};
    }
    return db;
}

Outcome GamesStore::Migrate(sqlite3* db) {
    // Taken before the version is read, so two copies starting at once migrate once.
    if (Outcome begun = Exec(db, "BEGIN IMMEDIATE"); !begun) {
        return begun;
    }
    int code = 0;
    auto answer = Answer(db, "PRAGMA user_version", &code);
    const int version = answer ? std::atoi(answer->c_str()) : -1;
    if (version < 0 || version > kSchemaVersion) {
        // Read before the rollback, which would replace the message.
        Error error{"", "",
                    version < 0 ? std::string(sqlite3_errmsg(db))
                                : "it was made by a newer version of the game (schema " +
                                      std::to_string(version) + "); it is left as it is"};
        Exec(db, "ROLLBACK");
        return error;
    }
    for (int step = version; step < kSchemaVersion; ++step) {
        if (const Outcome migrated = Exec(db, kMigrations[step]); !migrated) {
            Exec(db, "ROLLBACK");
            return Error{"", "",
                         "the schema cannot be brought to version " + std::to_string(step + 1) +
                             ": " + migrated.error().reason};
        }
    }
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    Outcome committed = Exec(db, setVersion.c_str());
    if (committed) {
        committed = Exec(db, "COMMIT");
    }
    if (!committed) {
        Exec(db, "ROLLBACK");
    }
    return committed;
}

std::unique_ptr<GamesStore> GamesStore::Open(const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    bool damaged = false;
    Result<sqlite3*> db = OpenChecked(file, &damaged);
    // Only something that is there can be damaged; a folder that cannot be reached is not.
    if (!db && damaged && fs::symlink_status(file, ec).type() != fs::file_type::not_found) {
        const Result<fs::path> aside = KeepAside(file);
        if (!aside) {
            Log::Error("The games database " + file.string() + " cannot be used (" +
                       db.error().reason + ") nor kept aside (" + aside.error().reason +
                       "); scores and achievements are not kept");
            return nullptr;
        }
        Log::Warning("The games database " + file.string() + " could not be opened (" +
                     db.error().reason + "); kept it aside as " + aside->string() +
                     " and started a new one");
        db = OpenChecked(file, &damaged);
    }
    if (!db) {
        Log::Error("The games database " + file.string() + " cannot be used (" + db.error().reason +
                   "); scores and achievements are not kept");
        return nullptr;
    }
    return std::unique_ptr<GamesStore>(new GamesStore(db.value()));
}

GamesStore::~GamesStore() {
    for (auto& [sql, statement] : statements_) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db_);
}

sqlite3_stmt* GamesStore::Prepare(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) {
        return found->second;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        Fail("a query cannot be prepared");
        return nullptr;
    }
    statements_[sql] = statement;
    return statement;
}

void GamesStore::Fail(const std::string& what) {
    Log::Warning("The games database: " + what + ": " + sqlite3_errmsg(db_));
}

bool GamesStore::Begin() {
    // Immediate: the write lock is taken before anything is read, so a read-modify-write never
    // meets the other copy's change half-way.
    Use begin(Prepare("BEGIN IMMEDIATE"));
    if (!begin || sqlite3_step(begin.get()) != SQLITE_DONE) {
        Fail("a change cannot start");
        return false;
    }
    return true;
}

bool GamesStore::Commit() {
    Use commit(Prepare("COMMIT"));
    if (!commit || sqlite3_step(commit.get()) != SQLITE_DONE) {
        Fail("a change cannot be written");
        Rollback();
        return false;
    }
    return true;
}

void GamesStore::Rollback() {
    if (!sqlite3_get_autocommit(db_)) {
        Use rollback(Prepare("ROLLBACK"));
        if (rollback) {
            sqlite3_step(rollback.get());
        }
    }
}

std::optional<GamesStore::Player> GamesStore::PlayerNamed(const std::string& name) {
    if (!Begin()) {
        return std::nullopt;
    }
    {
        Use insert(Prepare("INSERT OR IGNORE INTO players (name, created) VALUES (?1, ?2)"));
        if (!insert) {
            Rollback();
            return std::nullopt;
        }
        BindText(insert.get(), 1, name);
        sqlite3_bind_int64(insert.get(), 2, static_cast<sqlite3_int64>(std::time(nullptr)));
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            Fail("a player cannot be added");
            Rollback();
            return std::nullopt;
        }
    }
    std::optional<Player> player;
    {
        Use select(Prepare("SELECT id FROM players WHERE name = ?1"));
        if (select) {
            BindText(select.get(), 1, name);
            if (sqlite3_step(select.get()) == SQLITE_ROW) {
                player = Player{sqlite3_column_int64(select.get(), 0), name};
            }
        }
    }
    if (!player || !Commit()) {
        Rollback();
        return std::nullopt;
    }
    return player;
}

std::optional<GamesStore::Player> GamesStore::RememberedPlayer() {
    Use select(Prepare("SELECT id, name FROM players WHERE remembered = 1 ORDER BY id LIMIT 1"));
    if (select && sqlite3_step(select.get()) == SQLITE_ROW) {
        return Player{sqlite3_column_int64(select.get(), 0), ColumnText(select.get(), 1)};
    }
    return std::nullopt;
}

bool GamesStore::Remember(int64_t player, bool remembered) {
    if (!Begin()) {
        return false;
    }
    Use forget(Prepare("UPDATE players SET remembered = 0 WHERE remembered = 1"));
    Use mark(Prepare("UPDATE players SET remembered = 1 WHERE id = ?1"));
    if (!forget || !mark || sqlite3_step(forget.get()) != SQLITE_DONE) {
        Fail("the sign-in cannot be remembered");
        Rollback();
        return false;
    }
    if (remembered) {
        sqlite3_bind_int64(mark.get(), 1, player);
        if (sqlite3_step(mark.get()) != SQLITE_DONE) {
            Fail("the sign-in cannot be remembered");
            Rollback();
            return false;
        }
    }
    return Commit();
}

bool GamesStore::ReportScore(int64_t player, const std::string& board, int64_t score, int64_t now) {
    if (!Begin()) {
        return false;
    }
    Use upsert(Prepare("INSERT INTO scores (board, player, value, updated) VALUES (?1, ?2, ?3, ?4)"
                       " ON CONFLICT (board, player) DO UPDATE SET value = excluded.value,"
                       " updated = excluded.updated WHERE excluded.value > scores.value"));
    if (!upsert) {
        Rollback();
        return false;
    }
    BindText(upsert.get(), 1, board);
    sqlite3_bind_int64(upsert.get(), 2, player);
    sqlite3_bind_int64(upsert.get(), 3, score);
    sqlite3_bind_int64(upsert.get(), 4, now);
    if (sqlite3_step(upsert.get()) != SQLITE_DONE) {
        Fail("a score cannot be kept");
        Rollback();
        return false;
    }
    return Commit();
}

GamesStore::Change GamesStore::Increment(int64_t player, const std::string& achievement,
                                         int32_t steps, int32_t totalSteps, int64_t now) {
    if (steps <= 0 || totalSteps <= 0) {
        return Change::None;
    }
    if (!Begin()) {
        return Change::Failed;
    }
    int64_t current = 0;
    bool unlocked = false;
    {
        Use select(Prepare(
            "SELECT steps, unlocked FROM achievements WHERE achievement = ?1 AND player = ?2"));
        if (!select) {
            Rollback();
            return Change::Failed;
        }
        BindText(select.get(), 1, achievement);
        sqlite3_bind_int64(select.get(), 2, player);
        const int code = sqlite3_step(select.get());
        if (code == SQLITE_ROW) {
            current = sqlite3_column_int64(select.get(), 0);
            unlocked = sqlite3_column_type(select.get(), 1) != SQLITE_NULL;
        } else if (code != SQLITE_DONE) {
            Fail("an achievement cannot be read");
            Rollback();
            return Change::Failed;
        }
    }
    if (unlocked) {
        Rollback();
        return Change::None;
    }
    const int64_t next = std::min<int64_t>(current + steps, totalSteps);
    const bool unlocks = next >= totalSteps;
    {
        Use upsert(Prepare("INSERT INTO achievements (achievement, player, steps, unlocked)"
                           " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (achievement, player)"
                           " DO UPDATE SET steps = excluded.steps, unlocked = excluded.unlocked"));
        if (!upsert) {
            Rollback();
            return Change::Failed;
        }
        BindText(upsert.get(), 1, achievement);
        sqlite3_bind_int64(upsert.get(), 2, player);
        sqlite3_bind_int64(upsert.get(), 3, next);
        if (unlocks) {
            sqlite3_bind_int64(upsert.get(), 4, now);
        } else {
            sqlite3_bind_null(upsert.get(), 4);
        }
        if (sqlite3_step(upsert.get()) != SQLITE_DONE) {
            Fail("an achievement cannot be kept");
            Rollback();
            return Change::Failed;
        }
    }
    if (!Commit()) {
        return Change::Failed;
    }
    return unlocks ? Change::Unlocked : Change::Advanced;
}

GamesStore::Change GamesStore::Unlock(int64_t player, const std::string& achievement,
                                      int32_t totalSteps, int64_t now) {
    return Increment(player, achievement, std::max(totalSteps, 1), std::max(totalSteps, 1), now);
}

std::map<std::string, GamesStore::Progress> GamesStore::Achievements(int64_t player) {
    std::map<std::string, Progress> out;
    Use select(Prepare("SELECT achievement, steps, unlocked FROM achievements WHERE player = ?1"));
    if (!select) {
        return out;
    }
    sqlite3_bind_int64(select.get(), 1, player);
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        Progress progress;
        progress.steps = static_cast<int32_t>(sqlite3_column_int64(select.get(), 1));
        if (sqlite3_column_type(select.get(), 2) != SQLITE_NULL) {
            progress.unlockedAt = sqlite3_column_int64(select.get(), 2);
        }
        out[ColumnText(select.get(), 0)] = progress;
    }
    return out;
}

std::vector<GamesStore::Row> GamesStore::Top(const std::string& board, int count) {
    std::vector<Row> rows;
    Use select(Prepare("SELECT (SELECT COUNT(*) FROM scores AS better WHERE better.board = s.board"
                       " AND better.value > s.value) + 1, s.player, p.name, s.value"
                       " FROM scores AS s JOIN players AS p ON p.id = s.player WHERE s.board = ?1"
                       " ORDER BY s.value DESC, s.updated, s.player LIMIT ?2"));
    if (!select) {
        return rows;
    }
    BindText(select.get(), 1, board);
    sqlite3_bind_int(select.get(), 2, std::max(count, 0));
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        rows.push_back(BoardRow(select.get()));
    }
    return rows;
}

std::optional<GamesStore::Row> GamesStore::RowOf(const std::string& board, int64_t player) {
    Use select(Prepare("SELECT (SELECT COUNT(*) FROM scores AS better WHERE better.board = s.board"
                       " AND better.value > s.value) + 1, s.player, p.name, s.value"
                       " FROM scores AS s JOIN players AS p ON p.id = s.player"
                       " WHERE s.board = ?1 AND s.player = ?2"));
    if (!select) {
        return std::nullopt;
    }
    BindText(select.get(), 1, board);
    sqlite3_bind_int64(select.get(), 2, player);
    if (sqlite3_step(select.get()) == SQLITE_ROW) {
        return BoardRow(select.get());
    }
    return std::nullopt;
}

int GamesStore::SchemaVersion() {
    int code = 0;
    auto answer = Answer(db_, "PRAGMA user_version", &code);
    return answer ? std::atoi(answer->c_str()) : -1;
}

} // namespace engine
