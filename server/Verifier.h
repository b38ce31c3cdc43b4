#pragma once
// The verification side of the server: threads that take submitted runs from the job queue in
// the database, play each replay in a child process and write the verdict. A job is claimed with
// FOR UPDATE SKIP LOCKED and a lease: verifiers on any number of machines share the queue, and a
// job whose verifier died is taken up by another once its lease runs out. The verdict is written
// in one transaction that first checks the run is still waiting, so a job played twice is counted
// once.

#include "server/Database.h"
#include "server/ReplayRunner.h"
#include "server/RunJudge.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace games {

class Verifier {
public:
    // `fresh` is every process-wide field of the game as a freshly started game has it. An
    // idle thread wakes at once for an announced job, and looks for others every `idlePoll`.
    Verifier(const Database& database, ReplayRunner runner, nlohmann::json fresh,
             std::chrono::seconds lease, int threads,
             std::chrono::milliseconds idlePoll = std::chrono::seconds(1));
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    void Start();
    void Stop();

    // Takes one waiting job and settles it; false when none was waiting.
    bool RunOne();

    // The channel a new job is announced on (NOTIFY), so idle verifiers wake at once.
    static constexpr const char* kChannel = "games_jobs";

    // Writes a verdict on a run still waiting for one (used for refusals found before a job is
    // queued, too). False when the run had a verdict already.
    static bool Settle(pqxx::work& w, const std::string& runId, const Verdict& verdict);

private:
    void Loop();
    // Listens for announced jobs on a connection of its own and wakes the idle threads.
    void Listen();
    void Wake();

    const Database& database_;
    ReplayRunner runner_;
    nlohmann::json fresh_;
    std::chrono::seconds lease_;
    int threadCount_;
    std::chrono::milliseconds idlePoll_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
    std::thread listener_;
    std::mutex mutex_;
    std::condition_variable wake_;
    unsigned long announced_ = 0;
};

} // namespace games
