/*
 * Gathers hits in memory and moves them to the database in batches. Hit counts under the mutex,
 * calls Add once a batch is due and decides by the count it returns, while Count reads the stored
 * row alone and so misses hits still pending.
 */
#include "server/RateLimiter.h"

#include <atomic>

namespace games {

namespace {

constexpr auto kBatchFor = std::chrono::milliseconds(100);
constexpr size_t kMaxBuckets = 100000;

// The clock rounded down to a multiple of the window's length, which must not be zero: at 125 s
// with a length of 60 it gives 120.
long long WindowStart(int windowSeconds) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return now - now % windowSeconds;
}

} // namespace

long long RateLimiter::Add(const std::string& bucket, long long window, long long hits) const {
    static std::atomic<unsigned> calls{0};
    const bool sweep = (calls++ % 4096) == 0;
    long long count = 0;
    database_.TransactLight([&](pqxx::work& w) {
        count = w.exec_params1("INSERT INTO rate_counts (bucket, window_start, hits) "
                               "VALUES ($1, $2, $3) ON CONFLICT (bucket, window_start) "
                               "DO UPDATE SET hits = rate_counts.hits + $3 RETURNING hits",
                               bucket, window, hits)[0]
                    .as<long long>();
        if (sweep) {
            // Windows of the past are kept a day for the log's sake, then dropped.
            w.exec_params0("DELETE FROM rate_counts WHERE window_start < $1", window - 86400);
        }
    });
    return count;
}

bool RateLimiter::Hit(const std::string& bucket, int limit, int windowSeconds) const {
    const long long window = WindowStart(windowSeconds);
    const auto now = std::chrono::steady_clock::now();
    long long toAdd = 0;
    {
        std::lock_guard lock(mutex_);
        if (counters_.size() > kMaxBuckets) {
            std::erase_if(counters_, [&](const auto& entry) {
                return now - entry.second.added > std::chrono::seconds(windowSeconds);
            });
        }
        Counter& counter = counters_[bucket];
        if (counter.window != window) {
            // The zero time counts as long ago, so a window's first hit goes straight to the
            // database.
            counter = Counter{window, 0, 0, {}};
        }
        ++counter.pending;
        // With a limit of 10, three seen and two pending make 5 and can wait; one more makes 6 and
        // is added at once.
        if (now - counter.added < kBatchFor && counter.seen + counter.pending <= limit / 2) {
            return true;
        }
        toAdd = counter.pending;
        counter.pending = 0;
        counter.added = now;
    }
    const long long count = Add(bucket, window, toAdd);
    // The lock is not held during the database call, so the entry is looked up again: it may have
    // been erased or moved to another window meanwhile.
    std::lock_guard lock(mutex_);
    Counter& counter = counters_[bucket];
    if (counter.window == window) {
        // Two additions can return out of order, say 7 before 6; the larger count stays.
        counter.seen = std::max(counter.seen, count);
    }
    return count + counter.pending <= limit;
}

int RateLimiter::Count(const std::string& bucket, int windowSeconds) const {
    int hits = 0;
    database_.TransactLight([&](pqxx::work& w) {
        const auto row =
            w.exec_params("SELECT hits FROM rate_counts WHERE bucket = $1 AND window_start = $2",
                          bucket, WindowStart(windowSeconds));
        hits = row.empty() ? 0 : row[0][0].as<int>();
    });
    return hits;
}

} // namespace games
