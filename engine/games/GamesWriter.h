#pragma once
// The games store's own thread: every read and write of games.db runs there, one piece of work
// after the other in the order they were posted, so the frame never waits for SQLite, however
// long another program holds the database.
//
// The thread opens the database itself. A piece of work that finds the database busy (held by
// another program, or the other copy of the game writing for longer than the busy timeout) has
// written nothing; it is run again after a pause that grows from kFirstRetry to kLastRetry, and
// nothing posted after it runs before it, so no record is dropped and none overtakes another
// while the game runs. Opening is retried the same way when the database is busy at the start.
// When the writer is destroyed it finishes the work posted so far, waiting at most kExitWait
// for a database that stays busy; what is still waiting then is named in a log line.
//
// Each piece of work may have a completion. Completions never run on the writer's thread: once
// the work has ended, its completion waits until the frame's thread takes it (TakeFinished),
// which the games client does in the engine's delayed-call phase; completions come out in the
// order their work was posted. The store's log lines travel the same way, as completions, so
// the engine log is only ever written by the frame's thread.
//
// Work runs with the store, or with nullptr when no usable database could be had; it must
// capture what it needs by value (it outlives the call that posted it) and leave what it finds
// where its completion can read it (a shared_ptr both hold).
//
// Meant to carry more than the local service's records: an outbox of reports waiting to be
// sent is another table of the store and other pieces of work posted here.

#include "engine/games/GamesStore.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class GamesWriter {
public:
    // True when the work has ended; false when the database was busy and nothing was written,
    // so the work is to run again later.
    using Work = std::function<bool(GamesStore* store)>;
    using Completion = std::function<void()>;

    // How long one attempt waits for the database before the work is put back.
    static constexpr int kBusyTimeoutMs = 200;
    static constexpr std::chrono::milliseconds kFirstRetry{50};
    static constexpr std::chrono::milliseconds kLastRetry{1000};
    static constexpr std::chrono::milliseconds kExitWait{3000};

    // Starts the thread, which opens (or starts) the database at `file`.
    explicit GamesWriter(std::filesystem::path file);
    ~GamesWriter();
    GamesWriter(const GamesWriter&) = delete;
    GamesWriter& operator=(const GamesWriter&) = delete;

    // Queues work and the completion to run on the frame's thread after it (either may be
    // empty; a completion alone keeps its place in the order).
    void Post(Work work, Completion completion = nullptr);
    // The completions whose work has ended since the last call, in the order posted.
    std::vector<Completion> TakeFinished();
    // Waits until every piece of work posted so far has ended, at most `limit`; whether it
    // has. For tests and tools: the frame never calls it.
    bool WaitIdle(std::chrono::milliseconds limit);

private:
    struct Job {
        Work work;
        Completion completion;
    };
    void Run();
    // Opens the store, retrying while it is busy; `gaveUp` when it still was at the exit.
    std::unique_ptr<GamesStore> OpenStore(bool* gaveUp);
    // Sleeps before another attempt, `pause` long at most; false once the writer is stopping and
    // its exit wait is over.
    bool PauseBeforeRetry(std::chrono::milliseconds pause);
    // Ends the job at the front: its completion goes to the finished ones.
    void Finish();
    // A log line of the store, handed to the frame's thread.
    void LogLater(LogLevel level, const std::string& text);

    const std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::vector<Completion> finished_;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point exitBy_;
    std::thread thread_; // last: started once everything above is ready
};

} // namespace engine
