#include "services/AchievementRules.h"

#include <algorithm>
#include <limits>

namespace {

// Reports whole batches of `perStep` kills from a counter: the rest stays in the counter (and
// in its remainder field) for the next flush.
void ReportKillBatch(int32_t& counter, int32_t perStep, int32_t& remainder,
                     const char* achievement) {
    if (counter < perStep) {
        return;
    }
    const int32_t r = counter % perStep;
    remainder = r;
    GamesServiceIds::Increment(achievement, (counter - r) / perStep);
    counter = r;
}

// A step count for the service; a purse difference beyond the step type is sent as its largest
// value rather than wrapped into a negative one.
int32_t Steps(int64_t steps) {
    return static_cast<int32_t>(std::min<int64_t>(steps, std::numeric_limits<int32_t>::max()));
}

} // namespace

void AchievementRules::IncrementGames() {
    using Ids = GamesServiceIds;
    for (const char* achievement :
         {Ids::achievement_play_10_games, Ids::achievement_play_50_games,
          Ids::achievement_play_100_games, Ids::achievement_play_500_games,
          Ids::achievement_play_1000_games, Ids::achievement_play_5000_games,
          Ids::achievement_play_10000_games}) {
        Ids::Increment(achievement, 1);
    }
}

void AchievementRules::HighScore() {
    using Ids = GamesServiceIds;
    struct Threshold {
        int64_t score;
        const char* achievement;
    };
    static constexpr Threshold kThresholds[] = {
        {5'000, Ids::achievement_beginner},      {10'000, Ids::achievement_junior},
        {100'000, Ids::achievement_teenager},    {1'000'000, Ids::achievement_smart},
        {10'000'000, Ids::achievement_senior},   {100'000'000, Ids::achievement_expert},
        {1'000'000'000, Ids::achievement_legend}};
    // Every threshold reached is reported again at each check; the service keeps it once.
    for (const auto& threshold : kThresholds) {
        if (GameSaveLoad::scoreValue >= threshold.score) {
            Ids::Unlock(threshold.achievement);
        }
    }
}

void AchievementRules::FlushKills(const std::array<int32_t*, 5>& kills,
                                  const std::array<int32_t*, 4>& unreported,
                                  const std::array<const char*, 7>& achievements) {
    int32_t& x1 = *kills[0];
    if (x1 > 0) {
        GamesServiceIds::Increment(achievements[0], x1);
        GamesServiceIds::Increment(achievements[1], x1);
        GamesServiceIds::Increment(achievements[2], x1);
        x1 = 0;
    }
    // Counters _4 to _7 go in batches of 5, 10, 20 and 30 kills a step.
    constexpr int32_t kBatches[4] = {5, 10, 20, 30};
    for (size_t b = 0; b < 4; ++b) {
        ReportKillBatch(*kills[b + 1], kBatches[b], *unreported[b], achievements[b + 3]);
    }
}

void AchievementRules::FlushCoins(int32_t& start1, int32_t end1, const CoinPair (&pairs)[4]) {
    using Ids = GamesServiceIds;
    // Pair 1 counts single coins.
    if (const int64_t d = int64_t{end1} - int64_t{start1}; d >= 1) {
        Ids::Increment(Ids::achievement_coin_collector_level_1, Steps(d));
        Ids::Increment(Ids::achievement_coin_collector_level_2, Steps(d));
        start1 = end1;
    }
    // Pairs 2 to 5 count whole batches; the coins short of a batch are left out of the start
    // and count again when the next flush takes the purse anew. A difference below one batch,
    // or a negative one, is left alone.
    for (const CoinPair& pair : pairs) {
        const int64_t d = int64_t{*pair.end} - int64_t{*pair.start};
        if (d < pair.perStep) {
            continue;
        }
        const int64_t r = d % pair.perStep;
        if (r != 0) {
            *pair.remainder = static_cast<int32_t>(r);
            *pair.end = static_cast<int32_t>(int64_t{*pair.end} - r);
        }
        Ids::Increment(pair.achievement,
                       Steps((int64_t{*pair.end} - int64_t{*pair.start}) / pair.perStep));
        *pair.start = *pair.end;
    }
}
