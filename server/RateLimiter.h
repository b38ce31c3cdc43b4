#pragma once
// Request counters kept in the database, so a limit holds across every server process sharing
// it: hits are counted per bucket ("a:ADDRESS", "t:TOKEN-HASH", "s:NAME") in fixed windows.
// A process adds its hits to the database's count in batches: at once for a bucket's first hit
// in a while and for every hit once the count is past half the limit, else at most every tenth
// of a second. So a busy address costs the database a few writes a second instead of one a
// request, and a limit is exceeded by at most the hits other processes took in that tenth.

#include "server/Database.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace games {

class RateLimiter {
public:
    explicit RateLimiter(const Database& database) : database_(database) {}

    // Counts a hit; false when the bucket has had more than `limit` in this window.
    bool Hit(const std::string& bucket, int limit, int windowSeconds) const;
    // The hits so far in this window as the database has them, without counting one.
    int Count(const std::string& bucket, int windowSeconds) const;

private:
    struct Counter {
        long long window = 0;
        long long seen = 0;    // the database's count after this process's last addition
        long long pending = 0; // hits not yet added
        std::chrono::steady_clock::time_point added{};
    };

    // Adds `hits` to the bucket's count in the database and returns the new count.
    long long Add(const std::string& bucket, long long window, long long hits) const;

    const Database& database_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, Counter> counters_;
};

} // namespace games
