/*
 * Turns constant names into requests on the games client. Each reporting call first needs an
 * installed client, then an id from the catalog, and sends nothing when either is absent. The set
 * of already logged names is shared by Id, which fills it, and Forget, which empties it.
 */
#include "services/GamesServiceIds.h"

#include "engine/base/Log.h"
#include "engine/games/GamesCatalog.h"
#include "engine/games/GamesClient.h"

#include <set>

namespace {

std::set<std::string>& Logged() {
    static std::set<std::string> logged;
    return logged;
}

} // namespace

std::optional<std::string> GamesServiceIds::Id(const char* constant) {
    const auto& catalog = engine::GamesCatalog::Shipped();
    if (auto id = catalog.IdOf(constant)) {
        return id;
    }
    // An unreadable file has said so once already; a readable one names each missing constant.
    if (catalog.Readable() && Logged().insert(constant).second) {
        engine::Log::Warning(std::string("No games-service id for ") + constant + " in " +
                             engine::GamesCatalog::ShippedPath().string() +
                             "; its reports are skipped");
    }
    return std::nullopt;
}

void GamesServiceIds::ReportScore(const char* leaderboard, int64_t score) {
    // The client is checked before the id, so without one no lookup runs and no warning is logged.
    auto* client = engine::GamesClient::Installed();
    if (!client) {
        return;
    }
    if (auto id = Id(leaderboard)) {
        // The result is not looked at: a report made while signed out simply fails.
        client->ReportScore(score, *id, [](bool) {});
    }
}

void GamesServiceIds::Unlock(const char* achievement) {
    auto* client = engine::GamesClient::Installed();
    if (!client) {
        return;
    }
    if (auto id = Id(achievement)) {
        // Progress is a percentage, so 100 unlocks the achievement in one call.
        client->ReportProgress(*id, 100.0);
    }
}

void GamesServiceIds::Increment(const char* achievement, int32_t steps) {
    auto* client = engine::GamesClient::Installed();
    if (!client) {
        return;
    }
    if (auto id = Id(achievement)) {
        client->IncrementAchievement(*id, steps);
    }
}

void GamesServiceIds::Forget() {
    // Both are dropped together: if the names were kept, a constant still missing after the reread
    // would not be logged again.
    engine::GamesCatalog::Forget();
    Logged().clear();
}
