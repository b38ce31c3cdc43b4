#include "server/RateLimiter.h"

#include <atomic>
#include <chrono>

namespace games {

namespace {

long long WindowStart(int windowSeconds) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return now - now % windowSeconds;
}

} // namespace

bool RateLimiter::Hit(const std::string& bucket, int limit, int windowSeconds) const {
    static std::atomic<unsigned> calls{0};
    const long long window = WindowStart(windowSeconds);
    int hits = 0;
    const bool sweep = (calls++ % 4096) == 0;
    database_.TransactLight([&](pqxx::work& w) {
        hits = w.exec_params1("INSERT INTO rate_counts (bucket, window_start, hits) "
                              "VALUES ($1, $2, 1) ON CONFLICT (bucket, window_start) "
                              "DO UPDATE SET hits = rate_counts.hits + 1 RETURNING hits",
                              bucket, window)[0]
                   .as<int>();
        if (sweep) {
            // Windows of the past are kept a day for the log's sake, then dropped.
            w.exec_params0("DELETE FROM rate_counts WHERE window_start < $1", window - 86400);
        }
    });
    return hits <= limit;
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
