/*
 * Takes queued jobs to a verdict. Each worker thread runs Loop, which calls RunOne: it claims a
 * job in one transaction, plays the replay with none open, then judges and settles it in a second.
 * One more thread, Listen, turns database announcements into Wake calls. The threads share the
 * counter announced_, guarded by mutex_, and the atomic stopping_.
 */
#include "server/Verifier.h"

#include "server/Log.h"

#include <pqxx/pqxx>

namespace games {

namespace {

// Counts claims, not finished plays, so a replay that brings its verifier down uses up its tries
// as well.
constexpr int kMaxAttempts = 3;

// Passes each notification on to a callback, in the thread that waits on the connection. The
// payload is ignored, because a woken thread reads the queue itself.
class Announcements : public pqxx::notification_receiver {
public:
    Announcements(pqxx::connection& connection, std::function<void()> heard)
        : pqxx::notification_receiver(connection, Verifier::kChannel), heard_(std::move(heard)) {}
    void operator()(const std::string&, int) override { heard_(); }

private:
    std::function<void()> heard_;
};

} // namespace

Verifier::Verifier(const Database& database, ReplayRunner runner, nlohmann::json fresh,
                   std::chrono::seconds lease, int threads, std::chrono::milliseconds idlePoll)
    : database_(database), runner_(std::move(runner)), fresh_(std::move(fresh)), lease_(lease),
      threadCount_(threads), idlePoll_(idlePoll) {}

// The threads hold a pointer to this object, and destroying a joinable std::thread ends the
// process, so they are joined first. Stop may have been called before: it then finds no threads
// left to join.
Verifier::~Verifier() {
    Stop();
}

void Verifier::Start() {
    for (int i = 0; i < threadCount_; ++i) {
        threads_.emplace_back([this] { Loop(); });
    }
    listener_ = std::thread([this] { Listen(); });
}

void Verifier::Stop() {
    // Set before Wake, which then takes the mutex, so a thread about to sleep cannot miss it. The
    // joins wait for jobs in progress, up to the length of a replay.
    stopping_ = true;
    Wake();
    for (auto& thread : threads_) {
        thread.join();
    }
    threads_.clear();
    if (listener_.joinable()) {
        listener_.join();
    }
}

void Verifier::Wake() {
    {
        std::lock_guard lock(mutex_);
        ++announced_;
    }
    // Wakes all threads, not one, because Stop relies on this call too.
    wake_.notify_all();
}

void Verifier::Listen() {
    while (!stopping_) {
        try {
            pqxx::connection connection(database_.Settings());
            Announcements announcements(connection, [this] { Wake(); });
            // Jobs announced while no one listened are looked for now.
            Wake();
            while (!stopping_) {
                // Waits at most 0 s and 200000 microseconds, so stopping_ is looked at about five
                // times a second even when nothing is announced.
                connection.await_notification(0, 200000);
            }
        } catch (const std::exception&) {
            // The database went away; the threads still look for jobs on their own, and the
            // listener connects again in a moment.
            for (int i = 0; i < 10 && !stopping_; ++i) {
                // Ten short sleeps make up the half second, so Stop is not held up by one long
                // one.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }
}

void Verifier::Loop() {
    while (!stopping_) {
        // The count of announcements is taken before looking for a job, so one made while the
        // queue was being read wakes this thread at once instead of at the next poll.
        unsigned long seen = 0;
        {
            std::lock_guard lock(mutex_);
            seen = announced_;
        }
        bool worked = false;
        try {
            worked = RunOne();
        } catch (const std::exception& error) {
            // An exception leaving a thread would end the process. Here worked stays false, so the
            // thread pauses before it tries again.
            Log::Line(std::string("verifier: ") + error.what());
        }
        if (!worked) {
            // Idle until a job is announced, or the poll comes round (a lease ran out, or an
            // announcement was missed while the database restarted).
            std::unique_lock lock(mutex_);
            // With seen at 4 and announced_ already at 5 the condition holds and there is no
            // sleep.
            wake_.wait_for(lock, idlePoll_, [&] { return stopping_ || announced_ != seen; });
        }
    }
}

// No row stays locked while a replay plays. True means a job was claimed, even if its verdict asks
// for another try.
bool Verifier::RunOne() {
    std::string runId, replay;
    long long seed = 0;
    int attempts = 0;
    nlohmann::json known;
    database_.Transact([&](pqxx::work& w) {
        // Cleared first, so the test after the transaction sees only what the latest pass through
        // this body found.
        runId.clear();
        // A player's runs are judged one at a time in the order their tickets were issued, each
        // against the account the one before left.
        const auto job = w.exec_params(
            "SELECT j.run_id, j.attempts FROM jobs j JOIN runs r ON r.id = j.run_id "
            "WHERE NOT j.done AND (j.lease_until IS NULL OR j.lease_until < now()) "
            "AND NOT EXISTS (SELECT 1 FROM jobs e JOIN runs er ON er.id = e.run_id "
            "WHERE NOT e.done AND er.player_id = r.player_id AND er.issued_at < r.issued_at) "
            "ORDER BY j.queued_at LIMIT 1 FOR UPDATE OF j SKIP LOCKED");
        // Also empty when jobs exist but none can be taken: leased, locked by another verifier, or
        // behind an older unfinished run of the same player.
        if (job.empty()) {
            return;
        }
        runId = job[0][0].as<std::string>();
        attempts = job[0][1].as<int>() + 1;
        // The lease is set and tested by the database's clock, so verifier machines need not agree
        // on the time. If it ends during play, another verifier may claim the job too, and Settle
        // lets one verdict count.
        w.exec_params0("UPDATE jobs SET lease_until = now() + make_interval(secs => $2), "
                       "attempts = $3 WHERE run_id = $1",
                       runId, static_cast<double>(lease_.count()), attempts);
        const auto run =
            w.exec_params1("SELECT r.replay, r.seed FROM runs r WHERE r.id = $1", runId);
        replay = pqxx::binarystring(run[0]).str();
        seed = run[1].as<long long>();
    });
    if (runId.empty()) {
        return false;
    }
    // The count includes this claim: after three without a verdict, the fourth has 4 > 3 and
    // refuses the run unplayed. Otherwise the job would keep coming back and hold up the player's
    // later runs.
    if (attempts > kMaxAttempts) {
        database_.Transact([&](pqxx::work& w) {
            Settle(w, runId,
                   RunJudge::Refused(500, "unverifiable",
                                     "the replay could not be verified; submit it again later"));
        });
        return true;
    }
    const ReplayOutcome outcome = runner_.Verify(replay);
    database_.Transact([&](pqxx::work& w) {
        // The lock on the player's row lasts until the transaction ends, so the state judged here
        // is still the one Settle replaces. The second column is the seconds from the account's
        // time to this run's ticket: 12:00 to 12:10 gives 600.
        const auto player = w.exec_params1(
            "SELECT p.known_state::text, "
            "EXTRACT(EPOCH FROM r.issued_at - COALESCE(p.known_at, p.created_at))::float8 "
            "FROM players p JOIN runs r ON r.player_id = p.id WHERE r.id = $1 FOR UPDATE OF p",
            runId);
        known = nlohmann::json::parse(player[0].as<std::string>());
        const Verdict verdict =
            RunJudge::Judge(outcome, runId, seed, known, fresh_, player[1].as<double>());
        if (verdict.retry) {
            Log::Line("verifier: run " + runId + " could not be played (" + verdict.code +
                      "): " + outcome.errorTail);
            // The lease runs out and the job is taken up again, here or elsewhere.
            return;
        }
        Settle(w, runId, verdict);
    });
    return true;
}

// Works inside the caller's transaction, so the player, the run and the job change together or not
// at all.
bool Verifier::Settle(pqxx::work& w, const std::string& runId, const Verdict& verdict) {
    const auto run =
        w.exec_params("SELECT state, player_id FROM runs WHERE id = $1 FOR UPDATE", runId);
    // The row lock makes a second verdict on the same run wait for the first. It then finds the
    // state changed, credits nothing and only closes the job.
    if (run.empty() || run[0][0].as<std::string>() != "queued") {
        w.exec_params0("UPDATE jobs SET done = true WHERE run_id = $1", runId);
        return false;
    }
    const long long player = run[0][1].as<long long>();
    if (verdict.accepted) {
        const RunCredit& c = verdict.credit;
        // The database works from the row's current values: GREATEST keeps a high score of 900
        // after a run of 700, and known_at cannot move back.
        w.exec_params0(
            "UPDATE players SET verified_runs = verified_runs + 1, "
            "games_played = games_played + $2, long_games = long_games + $2, "
            "high_score = GREATEST(high_score, $3), coins_lifetime = coins_lifetime + $4, "
            "max_level = GREATEST(max_level, $5), kills_red = kills_red + $6, "
            "kills_blue = kills_blue + $7, kills_green = kills_green + $8, "
            "kills_yellow = kills_yellow + $9, known_state = $10::jsonb, "
            "known_at = GREATEST(COALESCE(known_at, created_at), "
            "(SELECT issued_at FROM runs WHERE id = $11)) WHERE id = $1",
            player, c.gamesPlayed, c.score, c.coins, c.maxLevel, c.killsRed, c.killsBlue,
            c.killsGreen, c.killsYellow, c.finalState.dump(), runId);
    }
    // The two state words must be among those the CHECK on runs.state allows. A refused run is
    // stored with score 0.
    w.exec_params0("UPDATE runs SET state = $2, status = $3, code = $4, message = $5, "
                   "score = $6, finished_at = now() WHERE id = $1",
                   runId, verdict.accepted ? "verified" : "refused", verdict.status, verdict.code,
                   verdict.message, verdict.accepted ? verdict.credit.score : 0LL);
    w.exec_params0("UPDATE jobs SET done = true WHERE run_id = $1", runId);
    return true;
}

} // namespace games
