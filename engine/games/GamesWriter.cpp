/*
 * Runs queued jobs one after another on a thread that owns the database, and keeps their
 * completions until another thread collects them. Post adds to jobs_, Run works on the front entry
 * until it has ended, and Finish moves that entry's completion to finished_ for TakeFinished. One
 * mutex guards both queues and the stop state; it is not held while work runs, so posting does not
 * wait for SQLite. wake_ signals new jobs and the start of the exit, idle_ that a job has left the
 * queue.
 */
#include "engine/games/GamesWriter.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

namespace {

const char* const kHeld = " is held by another program; the game's records wait and are written "
                          "when it is free";

} // namespace

GamesWriter::GamesWriter(std::filesystem::path file)
    : file_(std::move(file)), thread_([this] { Run(); }) {}

GamesWriter::~GamesWriter() {
    {
        // The flag and the deadline change under the lock that the writer's waits test them under,
        // so the stop cannot fall between a test and the sleep after it and be missed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        exitBy_ = std::chrono::steady_clock::now() + kExitWait;
    }
    wake_.notify_all();
    // From here on the frame's thread only waits, so the writer writes its last log lines to the
    // engine log itself.
    thread_.join();
}

void GamesWriter::Post(Work work, Completion completion) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(work), std::move(completion)});
    }
    wake_.notify_one();
}

std::vector<GamesWriter::Completion> GamesWriter::TakeFinished() {
    std::vector<Completion> out;
    std::lock_guard lock(mutex_);
    out.swap(finished_);
    return out;
}

bool GamesWriter::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // A job stays in jobs_ while its work runs, so an empty queue also means that nothing is
    // running.
    return idle_.wait_for(lock, limit, [this] { return jobs_.empty(); });
}

void GamesWriter::LogLater(LogLevel level, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        Log::Write(level, text);
        return;
    }
    finished_.push_back([level, text] { Log::Write(level, text); });
}

bool GamesWriter::PauseBeforeRetry(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    auto until = now + pause;
    // Only a stop that begins during this pause may end it early. If stopping_ alone were the
    // test, every pause after the stop would end at once and the retries would spin until exitBy_.
    const bool wasStopping = stopping_;
    if (stopping_) {
        if (now >= exitBy_) {
            return false;
        }
        // With 300 ms left, a pause of 1000 ms lasts 300; one more attempt follows, and the next
        // call returns false.
        until = std::min(until, exitBy_);
    }
    // The exit's start cuts a pause short: from then on the exit wait is what counts.
    wake_.wait_until(lock, until, [&] { return stopping_ && !wasStopping; });
    return true;
}

void GamesWriter::Finish() {
    {
        std::lock_guard lock(mutex_);
        // The completion is queued in the same locked step that removes the job, so whoever sees
        // the queue empty finds the completion in finished_ too.
        Completion completion = std::move(jobs_.front().completion);
        jobs_.pop_front();
        if (completion) {
            finished_.push_back(std::move(completion));
        }
    }
    idle_.notify_all();
}

std::unique_ptr<GamesStore> GamesWriter::OpenStore(bool* gaveUp) {
    *gaveUp = false;
    GamesStore::Options options;
    options.busyTimeoutMs = kBusyTimeoutMs;
    options.log = [this](LogLevel level, const std::string& text) { LogLater(level, text); };
    auto pause = kFirstRetry;
    bool waited = false;
    for (;;) {
        GamesStore::Failure failure = GamesStore::Failure::None;
        auto store = GamesStore::Open(file_, options, &failure);
        // Only a busy database is worth another try. Any other failure returns nullptr with
        // `gaveUp` false, and the jobs then run without a store.
        if (store || failure != GamesStore::Failure::Busy) {
            if (store && waited) {
                LogLater(LogLevel::Info, "The games database " + file_.string() +
                                             " is free again; the records that waited are "
                                             "written");
            }
            return store;
        }
        if (!waited) {
            LogLater(LogLevel::Warning, "The games database " + file_.string() + kHeld);
            waited = true;
        }
        if (!PauseBeforeRetry(pause)) {
            *gaveUp = true;
            return nullptr;
        }
        // The pauses run 50, 100, 200, 400, 800 and then 1000 ms each time.
        pause = std::min(pause * 2, kLastRetry);
    }
}

void GamesWriter::Run() {
    bool gaveUp = false;
    std::unique_ptr<GamesStore> store = OpenStore(&gaveUp);
    // Busy until the exit wait ran out: nothing posted can be kept.
    bool opened = !gaveUp;
    for (;;) {
        Work work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            // A stop ends the loop only here, once the queue is drained.
            if (jobs_.empty()) {
                break;
            }
            if (!opened) {
                Log::Write(LogLevel::Error, "The games database " + file_.string() +
                                                " stayed busy; " + std::to_string(jobs_.size()) +
                                                " records of this session were not kept");
                // The completions go with the jobs, so no handler hears about these records.
                jobs_.clear();
                break;
            }
            // The job keeps its place at the front (and counts as waiting) until it ends.
            work = std::move(jobs_.front().work);
        }
        // An entry without work is a completion alone: it ends at once, but only when its turn has
        // come.
        bool ended = !work;
        bool waited = false;
        auto pause = kFirstRetry;
        while (!ended) {
            ended = work(store.get());
            if (ended) {
                break;
            }
            if (!waited) {
                LogLater(LogLevel::Warning, "The games database " + file_.string() + kHeld);
                waited = true;
            }
            if (!PauseBeforeRetry(pause)) {
                break;
            }
            pause = std::min(pause * 2, kLastRetry);
        }
        if (!ended) {
            opened = false; // the next turn names what is left, this job with it
            continue;
        }
        if (waited) {
            LogLater(LogLevel::Info, "The games database " + file_.string() +
                                         " is free again; the records that waited are written");
        }
        Finish();
    }
    // Wakes a WaitIdle whose queue was emptied by the clear above and not by Finish.
    idle_.notify_all();
}

} // namespace engine
