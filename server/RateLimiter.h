#pragma once
// Request counters kept in the database, so a limit holds across every server process sharing
// it: hits are counted per bucket ("a:ADDRESS", "t:TOKEN-HASH", "s:NAME") in fixed windows.

#include "server/Database.h"

#include <string>

namespace games {

class RateLimiter {
public:
    explicit RateLimiter(const Database& database) : database_(database) {}

    // Counts a hit; false when the bucket has had more than `limit` in this window.
    bool Hit(const std::string& bucket, int limit, int windowSeconds) const;
    // The hits so far in this window, without counting one.
    int Count(const std::string& bucket, int windowSeconds) const;

private:
    const Database& database_;
};

} // namespace games
