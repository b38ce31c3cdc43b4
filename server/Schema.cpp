/*
 * Brings a PostgreSQL database up to the newest table layout by running, in order, the SQL texts
 * held in one constant array. A step's version is its place in the array counted from 1, so the
 * array's order is the version history and new steps go at the end. The steps are plain CREATE and
 * ALTER statements that would fail if run twice, so the rows of schema_steps decide what still has
 * to run.
 */
#include "server/Schema.h"

#include <array>

namespace games {

namespace {

// Never edit a step once it has shipped: add a new one.
constexpr std::array<const char*, 2> kSteps = {
    R"sql(
CREATE TABLE players (
    id              bigserial PRIMARY KEY,
    name            text NOT NULL,
    name_key        text NOT NULL UNIQUE,
    password_hash   text NOT NULL,
    created_at      timestamptz NOT NULL DEFAULT now(),
    verified_runs   bigint NOT NULL DEFAULT 0,
    games_played    bigint NOT NULL DEFAULT 0,
    long_games      bigint NOT NULL DEFAULT 0,
    high_score      bigint NOT NULL DEFAULT 0,
    coins_lifetime  bigint NOT NULL DEFAULT 0,
    max_level       bigint NOT NULL DEFAULT 0,
    kills_red       bigint NOT NULL DEFAULT 0,
    kills_blue      bigint NOT NULL DEFAULT 0,
    kills_green     bigint NOT NULL DEFAULT 0,
    kills_yellow    bigint NOT NULL DEFAULT 0,
    known_state     jsonb NOT NULL DEFAULT '{}'
);
CREATE INDEX players_games_played ON players (games_played DESC, id) WHERE verified_runs > 0;
CREATE INDEX players_high_score ON players (high_score DESC, id) WHERE verified_runs > 0;
CREATE INDEX players_coins_lifetime ON players (coins_lifetime DESC, id) WHERE verified_runs > 0;
CREATE INDEX players_max_level ON players (max_level DESC, id) WHERE verified_runs > 0;

CREATE TABLE sessions (
    token_hash  bytea PRIMARY KEY,
    player_id   bigint NOT NULL REFERENCES players ON DELETE CASCADE,
    created_at  timestamptz NOT NULL DEFAULT now(),
    expires_at  timestamptz NOT NULL,
    revoked_at  timestamptz
);
CREATE INDEX sessions_player ON sessions (player_id);

CREATE TABLE runs (
    id            text PRIMARY KEY,
    player_id     bigint NOT NULL REFERENCES players ON DELETE CASCADE,
    seed          bigint NOT NULL,
    issued_at     timestamptz NOT NULL DEFAULT now(),
    state         text NOT NULL DEFAULT 'issued'
                  CHECK (state IN ('issued', 'queued', 'verified', 'refused')),
    replay        bytea,
    replay_hash   bytea,
    request_id    text,
    submitted_at  timestamptz,
    status        integer,
    code          text,
    message       text,
    score         bigint,
    finished_at   timestamptz
);
CREATE INDEX runs_player ON runs (player_id, issued_at);
CREATE UNIQUE INDEX runs_replay_hash ON runs (replay_hash) WHERE replay_hash IS NOT NULL;

CREATE TABLE jobs (
    run_id       text PRIMARY KEY REFERENCES runs ON DELETE CASCADE,
    queued_at    timestamptz NOT NULL DEFAULT now(),
    lease_until  timestamptz,
    attempts     integer NOT NULL DEFAULT 0,
    done         boolean NOT NULL DEFAULT false
);
CREATE INDEX jobs_waiting ON jobs (queued_at) WHERE NOT done;

CREATE TABLE achievement_reports (
    player_id    bigint NOT NULL REFERENCES players ON DELETE CASCADE,
    achievement  text NOT NULL,
    steps        bigint NOT NULL DEFAULT 0,
    unlocked     boolean NOT NULL DEFAULT false,
    PRIMARY KEY (player_id, achievement)
);

CREATE TABLE rate_counts (
    bucket        text NOT NULL,
    window_start  bigint NOT NULL,
    hits          integer NOT NULL,
    PRIMARY KEY (bucket, window_start)
);
)sql",
    // When the server's account of a player (known_state) was made: the ticket time of the run
    // that made it; none before the first verified run (the account's creation counts then).
    R"sql(
ALTER TABLE players ADD COLUMN known_at timestamptz;
)sql",
};

} // namespace

// Steps are numbered from 1 without gaps, so the size of the list is also the newest version: two
// entries give 2.
int Schema::Latest() {
    return static_cast<int>(kSteps.size());
}

int Schema::Migrate(const Database& database) {
    database.Transact([](pqxx::work& w) {
        // The lock belongs to the transaction, and PostgreSQL frees it at commit or rollback, so
        // there is no unlock. IF NOT EXISTS alone is not enough: two sessions creating the same
        // table at one moment can still collide with an error.
        w.exec("SELECT pg_advisory_xact_lock(7306)");
        w.exec0("CREATE TABLE IF NOT EXISTS schema_steps (version integer PRIMARY KEY, "
                "applied_at timestamptz NOT NULL DEFAULT now())");
    });
    int version = 0;
    for (int step = 1; step <= Latest(); ++step) {
        database.Transact([&](pqxx::work& w) {
            // Taken before the check below. A server that waited here then sees the row the other
            // one committed; with the check first, two servers could both find it missing and both
            // run the step.
            w.exec("SELECT pg_advisory_xact_lock(7306)");
            if (!w.exec_params("SELECT 1 FROM schema_steps WHERE version = $1", step).empty()) {
                // Leaves only the lambda: the loop goes on and counts the step as reached.
                return;
            }
            // Versions start at 1 and the array at 0, so step 2 runs kSteps[1], which adds
            // known_at. A step may hold several statements because it is sent without parameters.
            w.exec0(kSteps[static_cast<size_t>(step - 1)]);
            // PostgreSQL rolls back table changes too, so if this insert fails the step is undone
            // with it.
            w.exec_params0("INSERT INTO schema_steps (version) VALUES ($1)", step);
        });
        version = step;
    }
    return version;
}

} // namespace games
