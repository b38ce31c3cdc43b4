/*
 * Keeps players, best scores, achievement progress, an outbox of unsent reports and the standing
 * of sent runs in one SQLite file. Open leads through OpenChecked, which opens and checks the
 * file, and Mend, which brings its schema up to date; a damaged file is moved aside and a new one
 * started. After that, reads and writes take cached statements from Prepare, wrapped in Use so
 * they are reset after each call. Changes that take several statements run between Begin and
 * Commit, so two copies of the game can share the file. Fail records why the last call went wrong,
 * and must run before anything else touches the connection.
 */
#include "engine/games/GamesStore.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>
#include <system_error>
#include <thread>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The schema as this version of the game has it. Each table, column and index names the
// schema version that brought it; whatever a database lacks is added on opening, so a file of
// any earlier version, or one that lost a part, opens whole. A new table or column is a new row
// here and a higher kSchemaVersion; a change that is not an addition would need a step of its
// own, run once when the file's version is below it.
struct Column {
    const char* name;
    // How the column is added to a table that lacks it; nullptr for a column that keys the
    // table's rows, which cannot be added to a table.
    const char* added;
    // Compared with the file's own version when the column is missing: if the file is at least
    // this new it should have had the column, and the gap is reported as a loss.
    int since;
};

// PlanOf compares this description with the real file. `create` is used when the whole table is
// missing, `columns` when the table is there but incomplete, and `keys` to check that ON CONFLICT
// and INSERT OR IGNORE will find the uniqueness they depend on.
struct Table {
    const char* name;
    const char* create;
    // SQLite refuses to add a NOT NULL column without a non-null default, so the `added` texts of
    // such columns carry a DEFAULT even where the CREATE text has none. Rows that already exist
    // take that default.
    std::vector<Column> columns;
    // Each set of columns whose values must be unique (the upserts rely on it).
    std::vector<std::vector<std::string>> keys;
    int since;
};

// An index holds no data of its own, so a missing one can be built again from the table's rows
// whatever the file's version.
struct Index {
    const char* name;
    const char* create;
    int since;
};

// Built on the first call and shared from then on. Names are in lower case because PlanOf lowers
// the names it reads from the file before comparing. A table comes after the one its REFERENCES
// clause names.
const std::vector<Table>& Tables() {
    static const std::vector<Table> tables = {
        {"players",
         "CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
         " created INTEGER NOT NULL, remembered INTEGER NOT NULL DEFAULT 0)",
         {{"id", nullptr, 1},
          {"name", nullptr, 1},
          {"created", "created INTEGER NOT NULL DEFAULT 0", 1},
          // The sign-in is remembered until the player signs out.
          {"remembered", "remembered INTEGER NOT NULL DEFAULT 0", 2}},
         {{"id"}, {"name"}},
         1},
        {"scores",
         "CREATE TABLE scores (board TEXT NOT NULL, player INTEGER NOT NULL"
         " REFERENCES players(id), value INTEGER NOT NULL, updated INTEGER NOT NULL,"
         " PRIMARY KEY (board, player))",
         {{"board", nullptr, 1},
          {"player", nullptr, 1},
          {"value", "value INTEGER NOT NULL DEFAULT 0", 1},
          {"updated", "updated INTEGER NOT NULL DEFAULT 0", 1}},
         {{"board", "player"}},
         1},
        {"achievements",
         "CREATE TABLE achievements (achievement TEXT NOT NULL,"
         " player INTEGER NOT NULL REFERENCES players(id), steps INTEGER NOT NULL DEFAULT 0,"
         " unlocked INTEGER, PRIMARY KEY (achievement, player))",
         {{"achievement", nullptr, 1},
          {"player", nullptr, 1},
          {"steps", "steps INTEGER NOT NULL DEFAULT 0", 1},
          {"unlocked", "unlocked INTEGER", 1}},
         {{"achievement", "player"}},
         1},
        // Reports and run submissions for the online service, sent oldest first and removed
        // once the server has answered them.
        {"outbox",
         "CREATE TABLE outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL,"
         " path TEXT NOT NULL, request TEXT NOT NULL, body BLOB NOT NULL,"
         " created INTEGER NOT NULL)",
         {{"id", nullptr, 3},
          {"kind", "kind TEXT NOT NULL DEFAULT ''", 3},
          {"path", "path TEXT NOT NULL DEFAULT ''", 3},
          {"request", "request TEXT NOT NULL DEFAULT ''", 3},
          {"body", "body BLOB NOT NULL DEFAULT x''", 3},
          {"created", "created INTEGER NOT NULL DEFAULT 0", 3}},
         {{"id"}},
         3},
        // What the online service answered about the runs it was sent: "verified", or
        // "refused" with the server's reason (such a run stays on this machine, not verified).
        {"runs",
         "CREATE TABLE runs (run TEXT PRIMARY KEY, standing TEXT NOT NULL,"
         " reason TEXT NOT NULL DEFAULT '', updated INTEGER NOT NULL)",
         {{"run", nullptr, 4},
          {"standing", "standing TEXT NOT NULL DEFAULT ''", 4},
          {"reason", "reason TEXT NOT NULL DEFAULT ''", 4},
          {"updated", "updated INTEGER NOT NULL DEFAULT 0", 4}},
         {{"run"}},
         4},
    };
    return tables;
}

// Boards are read best first.
const Index kIndexes[] = {
    {"scores_by_value", "CREATE INDEX scores_by_value ON scores (board, value DESC, updated)", 2},
};

// The low byte of an extended result code is its primary code, so the mask lets one test cover the
// variants: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs statements whose rows nobody needs. The error takes SQLite's message before that message is
// freed; freeing a null one does nothing.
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
    // Three endings: a row gives its first column (NULL reads as empty), no row gives an empty
    // string, and a failed step leaves the answer unset with the error in `code`. The text is
    // copied here because finalizing the statement releases SQLite's own copy.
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

// SQLITE_CANTOPEN is counted here although a missing folder gives it too; Open tells the two apart
// by looking whether something exists at the path.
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
        // SQLite finds a log by the database's name plus a suffix, so the logs take the new name
        // as well. The copy kept aside then still has its own log beside it, with changes that may
        // not have reached the main file.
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
    // Borrows a statement from the cache of Prepare and does not finalize it. A null statement is
    // accepted, so callers can wrap the result of Prepare directly and test the Use for failure.
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        if (statement_) {
            // A statement left in the middle of its rows would hold its read of the database open.
            // Clearing the bindings keeps one call's values from reaching the next call that takes
            // the same cached statement.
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
    // Bound by length, so a zero byte inside the text does not cut it short. SQLITE_TRANSIENT
    // makes SQLite take its own copy, so the string may go away before the statement is stepped.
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

namespace {

// The rows of a query's first `columns` columns as text, or an error with SQLite's message.
Result<std::vector<std::vector<std::string>>> Rows(sqlite3* db, const std::string& sql, int columns,
                                                   int* code) {
    sqlite3_stmt* statement = nullptr;
    *code = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    if (*code != SQLITE_OK) {
        return Error{"", "", sqlite3_errmsg(db)};
    }
    std::vector<std::vector<std::string>> rows;
    while ((*code = sqlite3_step(statement)) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int column = 0; column < columns; ++column) {
            const unsigned char* text = sqlite3_column_text(statement, column);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    // Taken before the statement is finalized, while the connection's message still belongs to the
    // last step. It is returned only when the loop ended on something other than SQLITE_DONE, and
    // then the rows read so far are dropped.
    Error error{"", "", sqlite3_errmsg(db)};
    sqlite3_finalize(statement);
    if (*code != SQLITE_DONE) {
        return error;
    }
    *code = SQLITE_OK;
    return rows;
}

// SQLite treats table and column names without regard to case, so a file that spells a column
// "Name" must still match "name". The unsigned char parameter matters: tolower is undefined for
// negative values.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// What a database lacks of the schema: the statements that add it, a line for each part that
// a file of its version should have had, and the first table whose rows cannot be keyed.
struct Plan {
    std::vector<std::string> statements;
    std::vector<std::string> lost;
    // When this is set PlanOf has stopped early, so `statements` is incomplete and must not be
    // run. Mend tests it first.
    std::string unkeyed;
};

// Reads the file's real schema and lists what it lacks, without changing anything. `version` does
// not decide what gets added, just whether a gap counts as lost. A file at version 2 without the
// outbox (since 3) gains it silently, as 3 <= 2 is false; a file at version 4 without it has lost
// it. A new file is at version 0, so nothing in it counts as lost.
Result<Plan> PlanOf(sqlite3* db, int version, int* code) {
    Plan plan;
    auto tables = Rows(db, "SELECT lower(name) FROM sqlite_schema WHERE type = 'table'", 1, code);
    auto indexes = Rows(db, "SELECT lower(name) FROM sqlite_schema WHERE type = 'index'", 1, code);
    if (!tables || !indexes) {
        return !tables ? tables.error() : indexes.error();
    }
    auto has = [](const std::vector<std::vector<std::string>>& rows, const std::string& name) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const auto& row) { return row[0] == name; });
    };
    for (const Table& table : Tables()) {
        if (!has(*tables, table.name)) {
            plan.statements.push_back(table.create);
            if (table.since <= version) {
                plan.lost.push_back(std::string("the table ") + table.name);
            }
            // The CREATE text brings the columns and keys with it, so there is nothing further to
            // compare for this table.
            continue;
        }
        // Its columns: name and place in the primary key.
        const auto info = Rows(db, std::string("PRAGMA table_info(") + table.name + ")", 6, code);
        if (!info) {
            return info.error();
        }
        std::set<std::string> names;
        std::set<std::string> primary;
        for (const auto& row : *info) {
            names.insert(Lower(row[1]));
            // Column 5 of table_info is the column's place in the primary key, counted from 1, and
            // 0 for a column outside it. For scores, board and player end up in the set.
            if (row[5] != "0") {
                primary.insert(Lower(row[1]));
            }
        }
        for (const Column& column : table.columns) {
            if (names.count(column.name)) {
                continue;
            }
            if (!column.added) {
                // Rows that lack a key column cannot be told apart, and no default could supply
                // it. Mend reports this as damage, which makes Open keep the file aside.
                plan.unkeyed = table.name;
                return plan;
            }
            plan.statements.push_back(std::string("ALTER TABLE ") + table.name + " ADD COLUMN " +
                                      column.added);
            if (column.since <= version) {
                plan.lost.push_back(std::string("the column ") + table.name + "." + column.name);
            }
        }
        // Each key is the primary key or has a unique index of its own (not a partial one).
        const auto unique = Rows(db, std::string("PRAGMA index_list(") + table.name + ")", 5, code);
        if (!unique) {
            return unique.error();
        }
        for (const auto& key : table.keys) {
            // Compared as sets, so the order of the columns in a key does not matter. For players,
            // {"id"} matches the primary key, while {"name"} has to be found among the unique
            // indexes, where SQLite lists the one it made for the UNIQUE constraint.
            const std::set<std::string> wanted(key.begin(), key.end());
            bool keyed = primary == wanted;
            for (const auto& index : *unique) {
                // Columns 2 and 4 of index_list tell whether the index is unique and whether it is
                // partial. A partial index leaves some rows unchecked, so it cannot stand for a
                // key. Once a match is found the remaining indexes are skipped.
                if (keyed || index[2] != "1" || index[4] != "0") {
                    continue;
                }
                const auto parts = Rows(db, "PRAGMA index_info(\"" + index[1] + "\")", 3, code);
                if (!parts) {
                    return parts.error();
                }
                std::set<std::string> covered;
                for (const auto& part : *parts) {
                    covered.insert(Lower(part[2]));
                }
                // The columns must match exactly. A unique index on more columns than the key
                // would still let two rows share the key, and ON CONFLICT would not accept it.
                keyed = covered == wanted;
            }
            if (!keyed) {
                plan.unkeyed = table.name;
                return plan;
            }
        }
    }
    for (const Index& index : kIndexes) {
        if (!has(*indexes, index.name)) {
            plan.statements.push_back(index.create);
            if (index.since <= version) {
                plan.lost.push_back(std::string("the index ") + index.name);
            }
        }
    }
    return plan;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        out += (out.empty() ? "" : ", ") + part;
    }
    return out;
}

} // namespace

// Takes the options as an argument because Open and OpenChecked need to log before a store exists.
void GamesStore::Write(const Options& options, LogLevel level, const std::string& text) {
    if (options.log) {
        options.log(level, text);
    } else {
        Log::Write(level, text);
    }
}

// Gives either an open, checked and mended connection, which the caller then owns, or an error
// with the connection already closed. The error's kind decides what Open does next: Damaged leads
// to moving the file aside, Busy to a quiet return, and Other to a logged failure.
std::variant<sqlite3*, GamesStore::OpenError> GamesStore::OpenChecked(const fs::path& file,
                                                                      const Options& options) {
    std::error_code ec;
    // Tested first so that the folder is classed as Damaged with a clear reason. Open can then
    // move it out of the way like a broken file.
    if (fs::is_directory(file, ec)) {
        return OpenError{OpenFailure::Damaged, "a folder is in its place"};
    }
    sqlite3* db = nullptr;
    int code =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Closes the connection for each early return below. `reason` is a string of its own by the
    // time this runs, so SQLite's message has been copied before the handle that holds it is
    // closed.
    auto fail = [&](int failure, std::string reason) -> std::variant<sqlite3*, OpenError> {
        const OpenFailure kind = IsBusy(failure)     ? OpenFailure::Busy
                                 : IsDamage(failure) ? OpenFailure::Damaged
                                                     : OpenFailure::Other;
        sqlite3_close_v2(db);
        return OpenError{kind, std::move(reason)};
    };
    if (code != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, and its message says the
        // most. The handle is null when there was no memory for it, and then the text for the bare
        // code has to do.
        return fail(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    }
    sqlite3_extended_result_codes(db, 1);
    // Lets later statements wait this long for another program's lock before they give up as busy.
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    // The first read of the file: a file that is not a database fails here. Switching a new
    // file to the log needs it alone for a moment, and a copy of the game opening it at the
    // same time makes the switch busy at once (the busy timeout does not cover it): try again
    // for as long as the busy timeout allows.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options.busyTimeoutMs);
    std::optional<std::string> mode;
    for (;;) {
        mode = Answer(db, "PRAGMA journal_mode=WAL", &code);
        // Stops on an answer, on an error that waiting cannot cure, or at the deadline. The time
        // is checked after the attempt, so even a timeout of 0 gets one try.
        if (mode || !IsBusy(code) || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
    // A sound file gives the single row "ok". Otherwise the rows describe problems, and Answer
    // returns the first of them, which goes into the log.
    if (*check != "ok") {
        return fail(SQLITE_CORRUPT, "it fails the database check: " + *check);
    }
    // In write-ahead mode NORMAL syncs at checkpoints, not at each commit: a power cut may lose
    // the last changes but does not break the file. The other two settings bound how far the log
    // grows before a checkpoint and how much of it stays on disk afterwards.
    const std::string bounds =
        "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages) +
        "; PRAGMA journal_size_limit=" + std::to_string(kLogLimitBytes);
    Exec(db, bounds.c_str());
    std::vector<std::string> lost;
    // Mend returns an error or nothing, so a value here means failure. The connection is still
    // this method's to close.
    if (const auto mended = Mend(db, &lost)) {
        sqlite3_close_v2(db);
        return *mended;
    }
    if (!lost.empty()) {
        Write(options, LogLevel::Warning,
              "The games database " + file.string() + " had lost " + Joined(lost) +
                  "; added again, with what the other tables keep");
    }
    Exec(db, "PRAGMA foreign_keys=ON");
    return db;
}

// Brings the schema to kSchemaVersion in one transaction, so the file ends up fully mended or as
// it was. Returns nothing on success, and fills `lost` when it made changes.
std::optional<GamesStore::OpenError> GamesStore::Mend(sqlite3* db, std::vector<std::string>* lost) {
    int code = 0;
    auto read = [&]() -> Result<std::pair<int, Plan>> {
        auto answer = Answer(db, "PRAGMA user_version", &code);
        if (!answer) {
            return Error{"", "", sqlite3_errmsg(db)};
        }
        // A new file answers 0, and so does an empty answer, which puts both below the first
        // version of the schema.
        const int version = std::atoi(answer->c_str());
        if (version > kSchemaVersion) {
            // A newer schema is not compared with ours. The empty plan is a placeholder, and
            // `problem` turns the file away by its version before looking at the plan.
            return std::pair{version, Plan{}};
        }
        auto plan = PlanOf(db, version, &code);
        if (!plan) {
            return plan.error();
        }
        return std::pair{version, std::move(*plan)};
    };
    // Reads the `code` that the last `read` left behind, so it has to be called right after it.
    auto problem = [&](const Result<std::pair<int, Plan>>& state) -> std::optional<OpenError> {
        if (!state) {
            return OpenError{IsBusy(code) ? OpenFailure::Busy : OpenFailure::Other,
                             "the schema cannot be read: " + state.error().reason};
        }
        if (state->first > kSchemaVersion) {
            return OpenError{OpenFailure::Other,
                             "it was made by a newer version of the game (schema " +
                                 std::to_string(state->first) + "); it is left as it is"};
        }
        if (!state->second.unkeyed.empty()) {
            return OpenError{OpenFailure::Damaged, "its table " + state->second.unkeyed +
                                                       " lacks the columns its rows are keyed by"};
        }
        return std::nullopt;
    };
    // First a look without the write lock: a whole database of this version (every start but
    // the first) opens while another program holds the lock.
    auto state = read();
    if (auto failed = problem(state)) {
        return failed;
    }
    // Both conditions are needed. A file of the current version may still have lost an index, and
    // an older file that lacks nothing still needs its version number raised.
    if (state->first == kSchemaVersion && state->second.statements.empty()) {
        return std::nullopt;
    }
    // Taken before the schema is read again, so two copies starting at once mend it once.
    if (Outcome begun = Exec(db, "BEGIN IMMEDIATE"); !begun) {
        return OpenError{IsBusy(sqlite3_extended_errcode(db)) ? OpenFailure::Busy
                                                              : OpenFailure::Other,
                         begun.error().reason};
    }
    // Another copy may have mended the file while this one waited for the lock, so the first plan
    // can be out of date. In that case the new plan is empty, no table is created twice, and
    // `lost` stays empty, so the loss is logged by one copy.
    state = read();
    std::optional<OpenError> failed = problem(state);
    if (!failed) {
        std::vector<std::string> statements = state->second.statements;
        // The version number is part of the transaction too. If a statement fails, the rollback
        // restores the old number along with the old schema, and the next start tries again.
        statements.push_back("PRAGMA user_version=" + std::to_string(kSchemaVersion));
        for (const std::string& statement : statements) {
            if (Outcome done = Exec(db, statement.c_str()); !done) {
                failed = OpenError{IsBusy(sqlite3_extended_errcode(db)) ? OpenFailure::Busy
                                                                        : OpenFailure::Other,
                                   "the schema cannot be brought to version " +
                                       std::to_string(kSchemaVersion) + ": " + done.error().reason};
                break;
            }
        }
    }
    if (!failed) {
        if (Outcome committed = Exec(db, "COMMIT"); !committed) {
            failed = OpenError{IsBusy(sqlite3_extended_errcode(db)) ? OpenFailure::Busy
                                                                    : OpenFailure::Other,
                               committed.error().reason};
        }
    }
    if (failed) {
        // A COMMIT that was refused as busy leaves the transaction open, so it is ended here. If
        // SQLite has already rolled back by itself this statement fails, which changes nothing;
        // the reason to report was taken earlier.
        Exec(db, "ROLLBACK");
        return failed;
    }
    *lost = state->second.lost;
    return std::nullopt;
}

// Returns null when the store cannot be used, with `failure` (which may be null) telling whether
// trying again makes sense: Busy does, Other has already been logged.
std::unique_ptr<GamesStore> GamesStore::Open(const fs::path& file, const Options& options,
                                             Failure* failure) {
    if (failure) {
        *failure = Failure::Other;
    }
    std::error_code ec;
    // A failure here is not tested, because it shows up as an error when the file is opened. That
    // error is classed as Damaged, but with nothing at the path the step that moves the file aside
    // is skipped.
    fs::create_directories(file.parent_path(), ec);
    auto db = OpenChecked(file, options);
    // Only something that is there can be damaged; a folder that cannot be reached is not.
    if (auto* error = std::get_if<OpenError>(&db);
        error && error->kind == OpenFailure::Damaged &&
        fs::symlink_status(file, ec).type() != fs::file_type::not_found) {
        const Result<fs::path> aside = KeepAside(file);
        if (!aside) {
            Write(options, LogLevel::Error,
                  "The games database " + file.string() + " cannot be used (" + error->reason +
                      ") nor kept aside (" + aside.error().reason +
                      "); scores and achievements are not kept");
            return nullptr;
        }
        Write(options, LogLevel::Warning,
              "The games database " + file.string() + " could not be opened (" + error->reason +
                  "); kept it aside as " + aside->string() + " and started a new one");
        // One more attempt, now that the name is free and SQLite creates a new file there. If this
        // fails too, the checks below report it and no second file is moved.
        db = OpenChecked(file, options);
    }
    if (auto* error = std::get_if<OpenError>(&db)) {
        if (error->kind == OpenFailure::Busy) {
            // Held by another program: the caller may try again; nothing to log yet.
            if (failure) {
                *failure = Failure::Busy;
            }
            return nullptr;
        }
        Write(options, LogLevel::Error,
              "The games database " + file.string() + " cannot be used (" + error->reason +
                  "); scores and achievements are not kept");
        return nullptr;
    }
    if (failure) {
        *failure = Failure::None;
    }
    // The store owns the connection from here and closes it in its destructor.
    return std::unique_ptr<GamesStore>(new GamesStore(std::get<sqlite3*>(db), options));
}

GamesStore::~GamesStore() {
    // Statements go first: sqlite3_close_v2 keeps a connection alive in the background for as long
    // as it has unfinalized statements.
    for (auto& [sql, statement] : statements_) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db_);
}

// Compiles a query on first use and returns the same statement afterwards. The cache owns it, so
// callers must not finalize it, and two Uses of the same query must not overlap. A failed query is
// not cached, so the next call tries again.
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

// Reads the connection's latest error, so it must come right after the call that failed; a
// Rollback before it would replace the message. Busy is recorded without a log line, since another
// program's lock passes and the caller may retry.
void GamesStore::Fail(const std::string& what) {
    if (IsBusy(sqlite3_extended_errcode(db_))) {
        failure_ = Failure::Busy;
        return;
    }
    failure_ = Failure::Other;
    Write(options_, LogLevel::Warning, "The games database: " + what + ": " + sqlite3_errmsg(db_));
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

// On failure it rolls back by itself, so a caller can simply return after a false. Otherwise the
// write lock would stay held and the next Begin would fail.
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
    // Autocommit is off while a transaction is open. The test makes a second Rollback harmless,
    // and covers errors such as a full disk, after which SQLite may have ended the transaction
    // itself.
    if (!sqlite3_get_autocommit(db_)) {
        Use rollback(Prepare("ROLLBACK"));
        if (rollback) {
            sqlite3_step(rollback.get());
        }
    }
}

// Finds the player of this name or adds one. An existing name makes the INSERT do nothing, so the
// player keeps the same id and creation time, and the SELECT then reads the id in either case.
// Names are compared exactly: "Ann" and "ann" are two players.
std::optional<GamesStore::Player> GamesStore::PlayerNamed(const std::string& name) {
    Start();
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
        // The block ends this Use, and so resets the SELECT, before the COMMIT below.
        Use select(Prepare("SELECT id FROM players WHERE name = ?1"));
        if (select) {
            BindText(select.get(), 1, name);
            if (sqlite3_step(select.get()) == SQLITE_ROW) {
                player = Player{sqlite3_column_int64(select.get(), 0), name};
            } else {
                Fail("a player cannot be found");
            }
        }
    }
    if (!player || !Commit()) {
        Rollback();
        return std::nullopt;
    }
    return player;
}

// Remember clears the old mark before it sets a new one, so at most one row should match; the
// ORDER BY keeps the choice steady if there are more. Nothing is returned both when nobody is
// remembered and when the read fails, but the failure is recorded through Fail.
std::optional<GamesStore::Player> GamesStore::RememberedPlayer() {
    Start();
    Use select(Prepare("SELECT id, name FROM players WHERE remembered = 1 ORDER BY id LIMIT 1"));
    if (!select) {
        return std::nullopt;
    }
    const int code = sqlite3_step(select.get());
    if (code == SQLITE_ROW) {
        return Player{sqlite3_column_int64(select.get(), 0), ColumnText(select.get(), 1)};
    }
    if (code != SQLITE_DONE) {
        Fail("the sign-in cannot be read");
    }
    return std::nullopt;
}

// The old mark is cleared in both cases, so with `remembered` false this signs out whoever was
// remembered and `player` is not used. Both updates share a transaction, so a failure leaves the
// previous sign-in in place.
bool GamesStore::Remember(int64_t player, bool remembered) {
    Start();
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

// Keeps the best score of a player on a board. With 500 stored, a report of 450 or 500 changes
// neither value nor time, and 600 replaces both. Leaving the time alone on an equal score matters
// because Top places the earlier of two equal scores first. True means that the report was
// handled, not that it was a new best.
bool GamesStore::ReportScore(int64_t player, const std::string& board, int64_t score, int64_t now) {
    Start();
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

// Adds steps to an achievement and unlocks it when they reach the total. The read and the write
// share one transaction under the write lock, so steps added by two copies of the game at once are
// both counted.
GamesStore::Change GamesStore::Increment(int64_t player, const std::string& achievement,
                                         int32_t steps, int32_t totalSteps, int64_t now) {
    Start();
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
        // Nothing was written; this gives back the write lock. An unlocked achievement stays as it
        // is, so its first unlock time is kept and it is not reported as unlocked twice.
        Rollback();
        return Change::None;
    }
    // The sum is made in 64 bits, so it cannot overflow, and is capped at the total. With 8 of 10
    // steps stored, adding 5 gives min(13, 10) = 10 and unlocks; adding 1 gives 9 and only
    // advances.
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
    // Adding the whole total reaches it from whatever progress is stored. The floor of 1 serves
    // achievements without steps: a total of 0 would make Increment return None, while 1 step of 1
    // unlocks.
    return Increment(player, achievement, std::max(totalSteps, 1), std::max(totalSteps, 1), now);
}

// Achievements the player has made no progress on have no row and are absent from the map. After a
// failed read the map is empty, not partly filled, and Fail has recorded the reason.
std::map<std::string, GamesStore::Progress> GamesStore::Achievements(int64_t player) {
    Start();
    std::map<std::string, Progress> out;
    Use select(Prepare("SELECT achievement, steps, unlocked FROM achievements WHERE player = ?1"));
    if (!select) {
        return out;
    }
    sqlite3_bind_int64(select.get(), 1, player);
    int code;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        Progress progress;
        progress.steps = static_cast<int32_t>(sqlite3_column_int64(select.get(), 1));
        if (sqlite3_column_type(select.get(), 2) != SQLITE_NULL) {
            progress.unlockedAt = sqlite3_column_int64(select.get(), 2);
        }
        out[ColumnText(select.get(), 0)] = progress;
    }
    if (code != SQLITE_DONE) {
        Fail("the achievements cannot be read");
        out.clear();
    }
    return out;
}

// The rank is one more than the number of better scores on the board, so equal scores share a
// rank: 900, 700, 700, 500 are ranked 1, 2, 2, 4. Among equals the earlier score is listed first,
// then the lower player id, which keeps the order steady between calls.
std::vector<GamesStore::Row> GamesStore::Top(const std::string& board, int count) {
    Start();
    std::vector<Row> rows;
    Use select(Prepare("SELECT (SELECT COUNT(*) FROM scores AS better WHERE better.board = s.board"
                       " AND better.value > s.value) + 1, s.player, p.name, s.value"
                       " FROM scores AS s JOIN players AS p ON p.id = s.player WHERE s.board = ?1"
                       " ORDER BY s.value DESC, s.updated, s.player LIMIT ?2"));
    if (!select) {
        return rows;
    }
    BindText(select.get(), 1, board);
    // SQLite reads a negative LIMIT as no limit, so without the floor a count of -1 would return
    // the whole board.
    sqlite3_bind_int(select.get(), 2, std::max(count, 0));
    int code;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        rows.push_back(BoardRow(select.get()));
    }
    if (code != SQLITE_DONE) {
        Fail("a board cannot be read");
        rows.clear();
    }
    return rows;
}

// Uses the same rank expression as Top, so a player has the same rank in both; a change to one
// must be made in the other. Nothing is returned for a player without a score on the board.
std::optional<GamesStore::Row> GamesStore::RowOf(const std::string& board, int64_t player) {
    Start();
    Use select(Prepare("SELECT (SELECT COUNT(*) FROM scores AS better WHERE better.board = s.board"
                       " AND better.value > s.value) + 1, s.player, p.name, s.value"
                       " FROM scores AS s JOIN players AS p ON p.id = s.player"
                       " WHERE s.board = ?1 AND s.player = ?2"));
    if (!select) {
        return std::nullopt;
    }
    BindText(select.get(), 1, board);
    sqlite3_bind_int64(select.get(), 2, player);
    const int code = sqlite3_step(select.get());
    if (code == SQLITE_ROW) {
        return BoardRow(select.get());
    }
    if (code != SQLITE_DONE) {
        Fail("a board cannot be read");
    }
    return std::nullopt;
}

// Adds an entry and, in the same transaction, trims old replays until the bodies fit in
// `limitBytes`. The id in `entry` is ignored; the database assigns one, and that is returned.
// Entries removed to make room are appended to `dropped` when it is given.
std::optional<int64_t> GamesStore::OutboxAdd(const OutboxEntry& entry, int64_t limitBytes,
                                             std::vector<OutboxEntry>* dropped) {
    Start();
    if (!Begin()) {
        return std::nullopt;
    }
    Use insert(Prepare("INSERT INTO outbox (kind, path, request, body, created)"
                       " VALUES (?1, ?2, ?3, ?4, ?5)"));
    if (!insert) {
        Rollback();
        return std::nullopt;
    }
    sqlite3_bind_text(insert.get(), 1, entry.kind.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 2, entry.path.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 3, entry.requestId.c_str(), -1, SQLITE_TRANSIENT);
    // Bound as bytes with a length, so zero bytes in the body survive. LENGTH of a blob counts
    // bytes, which is what the limit below is measured in.
    sqlite3_bind_blob64(insert.get(), 4, entry.body.data(), entry.body.size(), SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert.get(), 5, entry.created);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) {
        Fail("a report cannot be kept for sending");
        Rollback();
        return std::nullopt;
    }
    // Read before anything else is inserted on this connection. The trimming below uses it to
    // leave the new entry alone.
    const int64_t id = sqlite3_last_insert_rowid(db_);
    // Past the limit the oldest replays go first (they are the big ones); the newest entry and
    // the small reports stay.
    Use total(Prepare("SELECT COALESCE(SUM(LENGTH(body)), 0) FROM outbox"));
    Use oldest(Prepare("SELECT id, kind, path, request, LENGTH(body), created FROM outbox"
                       " WHERE kind = 'replay' AND id <> ?1 ORDER BY id LIMIT 1"));
    Use remove(Prepare("DELETE FROM outbox WHERE id = ?1"));
    if (!total || !oldest || !remove) {
        Rollback();
        return std::nullopt;
    }
    // Each pass measures again and removes one replay. With a limit of 100 and bodies of 60 (old
    // replay), 10 (report) and 50 (new replay), the sum of 120 costs the old replay, and 60 then
    // fits. When no older replay is left the loop ends, even if the sum is still above the limit.
    for (int guard = 0; guard < 10000; ++guard) {
        sqlite3_reset(total.get());
        if (sqlite3_step(total.get()) != SQLITE_ROW) {
            Fail("the outbox cannot be measured");
            Rollback();
            return std::nullopt;
        }
        if (sqlite3_column_int64(total.get(), 0) <= limitBytes) {
            break;
        }
        // The Use resets its statement only when the method ends, so a statement that runs again
        // in the loop has to be reset by hand first.
        sqlite3_reset(oldest.get());
        sqlite3_bind_int64(oldest.get(), 1, id);
        if (sqlite3_step(oldest.get()) != SQLITE_ROW) {
            break;
        }
        // Copied before the DELETE, while the row can still be read. The body is left empty
        // because the query fetches its length and not its bytes.
        OutboxEntry gone{sqlite3_column_int64(oldest.get(), 0),
                         ColumnText(oldest.get(), 1),
                         ColumnText(oldest.get(), 2),
                         ColumnText(oldest.get(), 3),
                         std::string(),
                         sqlite3_column_int64(oldest.get(), 5)};
        sqlite3_reset(remove.get());
        sqlite3_bind_int64(remove.get(), 1, gone.id);
        if (sqlite3_step(remove.get()) != SQLITE_DONE) {
            Fail("the outbox cannot be trimmed");
            Rollback();
            return std::nullopt;
        }
        if (dropped) {
            dropped->push_back(std::move(gone));
        }
    }
    if (!Commit()) {
        return std::nullopt;
    }
    return id;
}

// Reads the oldest entry without removing it; OutboxRemove does that later, so an entry survives
// if the game stops before the server has answered. AUTOINCREMENT does not reuse ids, so the order
// of ids is the order of adding even after removals.
std::optional<GamesStore::OutboxEntry> GamesStore::OutboxFirst() {
    Start();
    Use select(
        Prepare("SELECT id, kind, path, request, body, created FROM outbox ORDER BY id LIMIT 1"));
    if (!select) {
        return std::nullopt;
    }
    const int code = sqlite3_step(select.get());
    if (code == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select.get(), 4));
        // Asked for after the blob itself, the order SQLite requires for the size to match the
        // pointer. An empty body comes back as a null pointer, which the test below turns into an
        // empty string.
        const int size = sqlite3_column_bytes(select.get(), 4);
        return OutboxEntry{sqlite3_column_int64(select.get(), 0),
                           ColumnText(select.get(), 1),
                           ColumnText(select.get(), 2),
                           ColumnText(select.get(), 3),
                           bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string(),
                           sqlite3_column_int64(select.get(), 5)};
    }
    if (code != SQLITE_DONE) {
        Fail("the outbox cannot be read");
    }
    return std::nullopt;
}

// A single statement is a transaction of its own, so no Begin is needed. Removing an id that is no
// longer there also returns true.
bool GamesStore::OutboxRemove(int64_t id) {
    Start();
    Use remove(Prepare("DELETE FROM outbox WHERE id = ?1"));
    if (!remove) {
        return false;
    }
    sqlite3_bind_int64(remove.get(), 1, id);
    if (sqlite3_step(remove.get()) != SQLITE_DONE) {
        Fail("a sent report cannot be removed from the outbox");
        return false;
    }
    return true;
}

int64_t GamesStore::OutboxCount() {
    Start();
    Use count(Prepare("SELECT COUNT(*) FROM outbox"));
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) {
        Fail("the outbox cannot be read");
        // Keeps a failed read apart from an empty outbox, which counts 0.
        return -1;
    }
    return sqlite3_column_int64(count.get(), 0);
}

// The latest answer replaces an earlier one for the same run, reason included, whatever it says;
// unlike ReportScore, nothing is compared first.
bool GamesStore::SetRunStanding(const std::string& run, const std::string& standing,
                                const std::string& reason, int64_t now) {
    Start();
    Use upsert(Prepare("INSERT INTO runs (run, standing, reason, updated) VALUES (?1, ?2, ?3, ?4)"
                       " ON CONFLICT (run) DO UPDATE SET standing = excluded.standing,"
                       " reason = excluded.reason, updated = excluded.updated"));
    if (!upsert) {
        return false;
    }
    sqlite3_bind_text(upsert.get(), 1, run.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert.get(), 2, standing.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert.get(), 3, reason.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(upsert.get(), 4, now);
    if (sqlite3_step(upsert.get()) != SQLITE_DONE) {
        Fail("a run's answer from the server cannot be kept");
        return false;
    }
    return true;
}

// Maps each run to its standing; the stored reason and time are not read. A run the server has not
// answered for has no row and so is absent.
std::map<std::string, std::string> GamesStore::RunStandings() {
    Start();
    std::map<std::string, std::string> standings;
    Use select(Prepare("SELECT run, standing FROM runs"));
    if (!select) {
        return standings;
    }
    int code = 0;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        standings[ColumnText(select.get(), 0)] = ColumnText(select.get(), 1);
    }
    if (code != SQLITE_DONE) {
        Fail("the runs' answers cannot be read");
    }
    return standings;
}

// Reads the number that Mend wrote into the file, or gives -1 when it cannot be read. Answer
// prepares and finalizes its own statement, so this does not go through the cache.
int GamesStore::SchemaVersion() {
    int code = 0;
    auto answer = Answer(db_, "PRAGMA user_version", &code);
    return answer ? std::atoi(answer->c_str()) : -1;
}

} // namespace engine
