#pragma once
// The run's achievements: the games-played increments (once per run), the score thresholds,
// and the batches in which the run's kills and coins are reported. The run controller keeps the
// counters (each colour's five kill counters and their remainders, the coin pairs C_Start* /
// C_End* set to the purse at run start and their remainders temp_C*, the upgrade spending) and
// hands itself and the game's colour rows to the flush; a row names its colour's kill counters,
// their remainder fields and its seven kill achievements.
//
// The calls go out whether or not the player is signed in; the service drops or queues what it
// cannot take.

#include "services/GamesServiceIds.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include <array>
#include <cstddef>
#include <cstdint>

class AchievementRules {
public:
    // One step on each of the games-played achievements.
    static void IncrementGames();
    // Unlocks every score achievement the run's score has reached.
    static void HighScore();

    // Reports what the counters hold: kills in whole batches per counter, coins earned since
    // the last flush in whole batches per coin pair; what is short of a batch stays for the
    // next flush.
    template <class Menu, class Rows>
    static void FlushAchievements(Menu& menu, const Rows& colours) {
        // The purse plus every coin spent on upgrades in this run: the coins earned so far.
        // The spending is kept across flushes, since the purse stays lower by it; counting it
        // at one flush only would lose those coins again at the next.
        Wrapping::Increase(menu.upgradeSpendFlushed_, menu.UpgradePurchases);
        const int32_t end = Wrapping::Add(menu.upgradeSpendFlushed_, GameSaveLoad::CValue);
        menu.C_End1 = menu.C_End2 = menu.C_End3 = menu.C_End4 = menu.C_End5 = end;
        menu.UpgradePurchases = 0;

        for (const auto& colour : colours) {
            const auto& kind = colour.tallies;
            std::array<int32_t*, 4> unreported{};
            for (size_t b = 0; b < unreported.size(); ++b) {
                unreported[b] = &(menu.*kind.unreported[b]);
            }
            FlushKills(kind.kills, unreported, kind.achievements);
        }

        using Ids = GamesServiceIds;
        const CoinPair pairs[4] = {
            {&menu.C_Start2, &menu.C_End2, &menu.temp_C2, 10,
             Ids::achievement_coin_collector_level_3},
            {&menu.C_Start3, &menu.C_End3, &menu.temp_C3, 100,
             Ids::achievement_coin_collector_level_4},
            {&menu.C_Start4, &menu.C_End4, &menu.temp_C4, 1'000,
             Ids::achievement_coin_collector_level_5},
            {&menu.C_Start5, &menu.C_End5, &menu.temp_C5, 10'000,
             Ids::achievement_coin_collector_level_6},
        };
        FlushCoins(menu.C_Start1, menu.C_End1, pairs);
    }

private:
    // A coin pair that counts whole batches of `perStep` coins.
    struct CoinPair {
        int32_t *start, *end, *remainder;
        int32_t perStep;
        const char* achievement;
    };

    // One colour: counters _1, _4, _5, _6 and _7, the remainders of _4 to _7, and the blast
    // 1,000 to 300,000 achievements.
    static void FlushKills(const std::array<int32_t*, 5>& kills,
                           const std::array<int32_t*, 4>& unreported,
                           const std::array<const char*, 7>& achievements);
    // Pair 1 (single coins, in start1 / end1), then the four batched pairs 2 to 5.
    static void FlushCoins(int32_t& start1, int32_t end1, const CoinPair (&pairs)[4]);
};
