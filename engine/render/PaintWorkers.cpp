#include "engine/render/PaintWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

// One call of Run: its tasks are taken in order by whichever thread comes first.
struct Job {
    const std::function<void(size_t)>* task = nullptr;
    size_t count = 0;
    size_t next = 0;     // the next task to take (under the pool's lock)
    size_t finished = 0; // tasks run to their end (under the pool's lock)
    std::exception_ptr failed;
};

// Threads started on the first making and kept for the rest of the program, waiting for jobs.
// Never destroyed: a making may still run on another thread while the program ends.
class Pool {
public:
    Pool() {
        const int helpers = std::max(0, int(std::thread::hardware_concurrency()) - 2);
        for (int i = 0; i < helpers; ++i)
            std::thread([this] { Help(); }).detach();
    }

    void Run(Job& job) {
        std::unique_lock lock(mutex_);
        jobs_.push_back(&job);
        work_.notify_all();
        // The caller takes its own job's tasks too, so a job finishes even with every helper
        // busy; it then waits for those the helpers took.
        while (job.next < job.count)
            RunOne(job, lock);
        done_.wait(lock, [&] { return job.finished == job.count; });
    }

private:
    void Help() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return !jobs_.empty(); });
            RunOne(*jobs_.front(), lock);
        }
    }

    // Takes the job's next task and runs it with the lock released.
    void RunOne(Job& job, std::unique_lock<std::mutex>& lock) {
        const size_t i = job.next++;
        if (job.next == job.count) jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
        lock.unlock();
        std::exception_ptr failed;
        try {
            (*job.task)(i);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        if (failed && !job.failed) job.failed = failed;
        if (++job.finished == job.count) done_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::vector<Job*> jobs_; // jobs with tasks not yet taken, oldest first
};

} // namespace

void PaintWorkers::Run(size_t count, const std::function<void(size_t)>& task) {
    if (count == 0) return;
    if (count == 1) {
        task(0);
        return;
    }
    static Pool* const pool = new Pool();
    Job job;
    job.task = &task;
    job.count = count;
    pool->Run(job);
    if (job.failed) std::rethrow_exception(job.failed);
}

} // namespace engine
