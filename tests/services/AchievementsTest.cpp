// The run controller's achievement reports: the flush of the kill and coin batches with its
// remainders, the score thresholds, and the games-played increments once per run, each checked
// against the exact calls the games service receives.

#include "ServicesFixture.h"
#include "engine/core/Entity.h"

#include "gameplay/PauseMenu.h"
#include "state/GameSaveLoad.h"

#include <functional>

namespace {

using servicestest::ServicesTest;
using Ids = GamesServiceIds;
using servicestest::json;

// Checks what PauseMenu tells the games service, in two ways. The flush and score tests build a
// bare PauseMenu, set its counters, the purse or the score, call the method by hand and compare
// the recorded calls. The later tests put the controller in a world and let frames drive its
// timers. Reading the call log empties it, so each check sees what came since the previous read,
// and calls a test does not care about have to be drained first. Kill counters, purse and score
// are static, while the coin marks (C_Start1 to C_Start5) belong to one PauseMenu.
class AchievementsTest : public ServicesTest {
protected:
    // Adds the controller to the fixture's world, so that Frames ticks it and its timers run; a
    // PauseMenu built on the stack does nothing until a test calls it. The returned reference is
    // good for as long as that world lives.
    PauseMenu& AddRun() {
        engine::Entity& ship = world().CreateEntity("Ship");
        auto* run = world().CreateEntity("Run").Add<PauseMenu>();
        run->Player = &ship;
        return *run;
    }
};

TEST_F(AchievementsTest, TheFlushReportsWholeBatchesAndCarriesTheRest) {
    // One flush from a fresh state. The callbacks take the run because the coin marks and carried
    // remainders are instance fields, while the kill counters can be reached without it. The order
    // of the increments matters, since the lists are compared element by element.
    struct Case {
        const char* what;
        std::function<void(PauseMenu&)> before;
        std::vector<std::pair<const char*, int>> increments;
        std::function<void(PauseMenu&)> after;
    };
    const Case cases[] = {
        {"seven red balls",
         [](PauseMenu&) {
             // The same 7 goes into counters with different steps. Red_1 counts single kills and
             // feeds the 1,000, 5,000 and 10,000 achievements alike, so one counter gives three
             // calls of 7. Red_4 counts in fives, and the other three need at least 10, 20 and 30
             // kills.
             for (int32_t* c : {&PauseMenu::Red_1, &PauseMenu::Red_4, &PauseMenu::Red_5,
                                &PauseMenu::Red_6, &PauseMenu::Red_7}) {
                 *c = 7;
             }
         },
         {{Ids::achievement_blast_1000_red_balls, 7},
          {Ids::achievement_blast_5000_red_balls, 7},
          {Ids::achievement_blast_10000_red_balls, 7},
          {Ids::achievement_blast_50000_red_balls, 1}},
         [](PauseMenu& run) {
             EXPECT_EQ(PauseMenu::Red_1, 0);
             // 7 kills make one batch of 5, which is the single step reported for the 50,000
             // achievement, and 2 stay in the counter for a later flush.
             EXPECT_EQ(PauseMenu::Red_4, 2);
             EXPECT_EQ(run.T_Red_4, 2);
             EXPECT_EQ(PauseMenu::Red_5, 7);
             EXPECT_EQ(PauseMenu::Red_6, 7);
             EXPECT_EQ(PauseMenu::Red_7, 7);
         }},
        {"the larger batches of each kind, below and above their step",
         [](PauseMenu&) {
             PauseMenu::Blue_4 = 4;    // below 5: left alone
             PauseMenu::Green_5 = 25;  // two batches of 10, 5 left
             PauseMenu::Green_6 = 19;  // below 20
             PauseMenu::Yellow_6 = 40; // exactly two batches
             PauseMenu::Yellow_7 = 65; // two batches of 30, 5 left
         },
         {{Ids::achievement_blast_100000_green_triangles, 2},
          {Ids::achievement_blast_200000_yellow_rectangles, 2},
          {Ids::achievement_blast_300000_yellow_rectangles, 2}},
         [](PauseMenu& run) {
             EXPECT_EQ(PauseMenu::Blue_4, 4);
             // The T_ field takes the remainder when a batch is reported. With 4 kills and a step
             // of 5 there is no batch, so it keeps its 0 although the counter holds 4.
             EXPECT_EQ(run.T_Blue_4, 0);
             EXPECT_EQ(PauseMenu::Green_5, 5);
             EXPECT_EQ(run.T_Green_5, 5);
             EXPECT_EQ(PauseMenu::Green_6, 19);
             EXPECT_EQ(PauseMenu::Yellow_6, 0);
             EXPECT_EQ(run.T_Yellow_6, 0);
             EXPECT_EQ(PauseMenu::Yellow_7, 5);
             EXPECT_EQ(run.T_Yellow_7, 5);
         }},
        {"a purse grown from 0 to 125",
         [](PauseMenu&) { GameSaveLoad::CValue = 125; },
         {{Ids::achievement_coin_collector_level_1, 125},
          {Ids::achievement_coin_collector_level_2, 125},
          {Ids::achievement_coin_collector_level_3, 12},
          {Ids::achievement_coin_collector_level_4, 1}},
         [](PauseMenu& run) {
             // Each mark is the coin total already reported at its step: 1, 10, 100, 1,000 and
             // 10,000 coins. The first serves levels 1 and 2 together, the others one level each.
             // A mark moves by whole batches: 125 coins give 12 tens, so the second stops at 120,
             // and one hundred, so the third stops at 100.
             EXPECT_EQ(run.C_Start1, 125);
             EXPECT_EQ(run.C_Start2, 120); // 5 coins count again next time
             EXPECT_EQ(run.temp_C2, 5);
             EXPECT_EQ(run.C_Start3, 100); // and 25 here
             EXPECT_EQ(run.temp_C3, 25);
             // 125 coins are below the step of 1,000, so the mark stays at 0 and temp_C4 is not
             // given the 125 that wait.
             EXPECT_EQ(run.C_Start4, 0);
             EXPECT_EQ(run.temp_C4, 0);
             EXPECT_EQ(run.C_Start5, 0);
         }},
        {"coins spent on upgrades still count as earned",
         [](PauseMenu& run) {
             // The total is purse plus purchases, 40 + 60 = 100, which is just enough for one step
             // of level 4. The purse alone would give 40 single coins and no hundred.
             GameSaveLoad::CValue = 40;
             run.UpgradePurchases = 60;
         },
         {{Ids::achievement_coin_collector_level_1, 100},
          {Ids::achievement_coin_collector_level_2, 100},
          {Ids::achievement_coin_collector_level_3, 10},
          {Ids::achievement_coin_collector_level_4, 1}},
         [](PauseMenu& run) { EXPECT_EQ(run.UpgradePurchases, 0); }},
        {"a single coin",
         [](PauseMenu&) { GameSaveLoad::CValue = 1; },
         {{Ids::achievement_coin_collector_level_1, 1},
          {Ids::achievement_coin_collector_level_2, 1}},
         [](PauseMenu& run) {
             // The single-coin mark moves while the mark for tens stays, so this coin still counts
             // towards the next ten.
             EXPECT_EQ(run.C_Start1, 1);
             EXPECT_EQ(run.C_Start2, 0);
         }},
        {"one coin short of a hundred",
         [](PauseMenu&) { GameSaveLoad::CValue = 99; },
         {{Ids::achievement_coin_collector_level_1, 99},
          {Ids::achievement_coin_collector_level_2, 99},
          {Ids::achievement_coin_collector_level_3, 9}},
         [](PauseMenu& run) { EXPECT_EQ(run.C_Start3, 0); }},
        // 2^32 - 1 coins: the single-coin steps stop at the largest 32-bit count.
        {"a purse across the whole 32-bit range",
         [](PauseMenu& run) {
             // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit
             // an int. The distance from here to the purse is 4294967295, more than a signed
             // 32-bit difference can hold, and the expected steps are that number divided by 10,
             // 100, 1,000 and 10,000, rounded down.
             run.C_Start1 = run.C_Start2 = run.C_Start3 = run.C_Start4 = run.C_Start5 =
                 -2147483647 - 1;
             GameSaveLoad::CValue = 2147483647;
         },
         {{Ids::achievement_coin_collector_level_1, 2147483647},
          {Ids::achievement_coin_collector_level_2, 2147483647},
          {Ids::achievement_coin_collector_level_3, 429496729},
          {Ids::achievement_coin_collector_level_4, 42949672},
          {Ids::achievement_coin_collector_level_5, 4294967},
          {Ids::achievement_coin_collector_level_6, 429496}},
         [](PauseMenu& run) { EXPECT_EQ(run.C_Start1, 2147483647); }},
        {"a purse that shrank is left alone",
         [](PauseMenu& run) {
             // The difference is 200 - 500 = -300. The marks must not follow the purse down, or
             // coins regained between 200 and 500 would be reported a second time.
             run.C_Start1 = run.C_Start2 = run.C_Start3 = run.C_Start4 = run.C_Start5 = 500;
             GameSaveLoad::CValue = 200;
         },
         {},
         [](PauseMenu& run) {
             EXPECT_EQ(run.C_Start1, 500);
             EXPECT_EQ(run.C_Start2, 500);
             // The end of the pair does take the current total, even though nothing is reported.
             EXPECT_EQ(run.C_End2, 200);
         }},
        {"nothing to report makes no call", [](PauseMenu&) {}, {}, [](PauseMenu&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test, so the static counters and the purse would leak from one into
        // the next. The run is built afresh as well, which puts its marks back at 0.
        engine::ClassRegistry::Instance().ResetStatics();
        PauseMenu run;
        c.before(run);
        run.FlushAchievements();
        // This also drains the log, so the next case starts with no calls left over.
        EXPECT_EQ(Increments(), Named(c.increments));
        c.after(run);
    }
}

TEST_F(AchievementsTest, RemaindersCountAgainAtTheNextFlush) {
    PauseMenu run;
    GameSaveLoad::CValue = 125;
    run.FlushAchievements();
    // Drops the calls of the first flush, which the table above already covers.
    Increments();
    GameSaveLoad::CValue = 130; // 5 more coins: pair 2 now holds 10, pair 3 holds 30
    run.FlushAchievements();
    // Level 4 is absent because its mark stands at 100 and 30 coins do not fill a hundred. Had the
    // marks moved to 125 at the first flush, the 5 new coins would give no ten either.
    EXPECT_EQ(Increments(), Named({{Ids::achievement_coin_collector_level_1, 5},
                                   {Ids::achievement_coin_collector_level_2, 5},
                                   {Ids::achievement_coin_collector_level_3, 1}}));
    EXPECT_EQ(run.C_Start2, 130);
    EXPECT_EQ(run.C_Start3, 100);
}

TEST_F(AchievementsTest, CoinsSpentOnUpgradesStayCountedAtLaterFlushes) {
    PauseMenu run;
    GameSaveLoad::CValue = 100;
    run.FlushAchievements();
    Increments();
    GameSaveLoad::CValue = 60; // 40 spent in the shop
    run.UpgradePurchases = 40;
    run.FlushAchievements();
    // 60 in the purse plus 40 spent is the 100 already reported, so the difference is zero.
    EXPECT_TRUE(Increments().empty());
    GameSaveLoad::CValue = 110; // 50 more earned: 150 in all
    run.FlushAchievements();
    // The flush clears UpgradePurchases, so the 40 spent must be remembered elsewhere: 110 + 40 -
    // 100 gives 50. If they were forgotten, this would report 10.
    EXPECT_EQ(Increments(), Named({{Ids::achievement_coin_collector_level_1, 50},
                                   {Ids::achievement_coin_collector_level_2, 50},
                                   {Ids::achievement_coin_collector_level_3, 5}}));
    EXPECT_EQ(run.C_Start1, 150);
}

TEST_F(AchievementsTest, TheScoreCheckUnlocksEveryThresholdReached) {
    struct Case {
        int64_t score;
        size_t unlocked; // how many of the thresholds, from the lowest
    };
    // Lowest threshold first, because the expected calls are the first entries of this list. The
    // scores on either side of a step pin the first two at 5,000 and 10,000 and the last at
    // 1,000,000,000.
    const char* ladder[] = {Ids::achievement_beginner, Ids::achievement_junior,
                            Ids::achievement_teenager, Ids::achievement_smart,
                            Ids::achievement_senior,   Ids::achievement_expert,
                            Ids::achievement_legend};
    for (const Case& c :
         {Case{0, 0}, Case{4'999, 0}, Case{5'000, 1}, Case{9'999, 1}, Case{10'000, 2},
          Case{99'999'999, 5}, Case{999'999'999, 6}, Case{1'000'000'000, 7}}) {
        SCOPED_TRACE(c.score);
        GameSaveLoad::scoreValue = c.score;
        // A new PauseMenu checks each score, and thresholds reached in an earlier case are
        // reported again: 9,999 repeats the report that 5,000 gave.
        PauseMenu().HighScore();
        std::vector<json> expected;
        for (size_t i = 0; i < c.unlocked; ++i) {
            expected.push_back(
                {{"op", "reportProgress"}, {"achievement", Id(ladder[i])}, {"progress", 100.0}});
        }
        // An empty vector becomes an empty JSON array, not null, so the scores below 5,000 expect
        // an empty list of calls.
        EXPECT_EQ(games().TakeCalls(), json(expected));
    }
}

TEST_F(AchievementsTest, ARunCountsOnceAfterAMinuteAndChecksTheScoreTwentySecondsLater) {
    AddRun();
    GameSaveLoad::scoreValue = 5'000;
    Frames(60 * 60, 1.0f / 60); // 60 s: the timer has counted down but not fired yet
    EXPECT_TRUE(Increments().empty());
    Frames(2, 1.0f / 60);
    EXPECT_EQ(Increments(), Named({{Ids::achievement_play_10_games, 1},
                                   {Ids::achievement_play_50_games, 1},
                                   {Ids::achievement_play_100_games, 1},
                                   {Ids::achievement_play_500_games, 1},
                                   {Ids::achievement_play_1000_games, 1},
                                   {Ids::achievement_play_5000_games, 1},
                                   {Ids::achievement_play_10000_games, 1}}));
    EXPECT_EQ(GameSaveLoad::GamesPlayed, 1);
    Frames(20 * 60, 1.0f / 60); // 80 s: the first score check
    // Exactly one report, as 5,000 reaches the first threshold alone.
    EXPECT_EQ(Ops(), std::vector<std::string>{"reportProgress"});
    Frames(100 * 60, 1.0f / 60); // 180 s: two more minutes, no more games played
    // Increments leaves out other operations, so further score reports in these 100 seconds would
    // not fail the check.
    EXPECT_TRUE(Increments().empty());
    EXPECT_EQ(GameSaveLoad::GamesPlayed, 1);
}

TEST_F(AchievementsTest, AShortRunReportsItsKillsWhenTheShipIsLostAndCountsNoGame) {
    AddRun();
    Frames(50 * 60, 1.0f / 60); // lost at 50 s: the end screen is up before the minute is
    // Set after the 50 seconds, so the kills are still unreported when the ship is lost.
    PauseMenu::Blue_1 = 3;
    PauseMenu::GameBeganToEnd = true;
    Frames(1, 1.0f / 60); // the loss asks for a flush; it runs on the next tick
    EXPECT_TRUE(Increments().empty());
    Frames(1, 1.0f / 60);
    EXPECT_EQ(Increments(), Named({{Ids::achievement_blast_1000_blue_squares, 3},
                                   {Ids::achievement_blast_5000_blue_squares, 3},
                                   {Ids::achievement_blast_10000_blue_squares, 3}}));
    // With the 50 seconds before it this makes 80 seconds of frames, enough to pass the minute if
    // the timer still ran.
    Frames(30 * 60, 1.0f / 60); // the end screen holds time still: no game is ever counted
    EXPECT_TRUE(Increments().empty());
    EXPECT_EQ(GameSaveLoad::GamesPlayed, 0);
}

TEST_F(AchievementsTest, APauseFlushesEveryTickAndQuietlyWithNothingNew) {
    AddRun();
    Frames(10, 1.0f / 60);
    PauseMenu::GameIsPaused = true;
    PauseMenu::Green_1 = 2;
    Frames(2, 1.0f / 60);
    // Two paused ticks give one set of calls, because the first flush takes Green_1 down to 0 and
    // the second finds nothing.
    EXPECT_EQ(Increments(), Named({{Ids::achievement_blast_1000_green_triangles, 2},
                                   {Ids::achievement_blast_5000_green_triangles, 2},
                                   {Ids::achievement_blast_10000_green_triangles, 2}}));
    Frames(120, 1.0f / 60);
    // Stricter than Increments: no call of any kind may be made during these two seconds.
    EXPECT_TRUE(games().TakeCalls().empty());
}

} // namespace
