#include "server/RunJudge.h"

#include <gtest/gtest.h>

#include <limits>

namespace games {

namespace {

const char* kRun = "0123456789abcdef0123456789abcdef";

ReplayOutcome Matched(nlohmann::json change = nlohmann::json::object()) {
    ReplayOutcome outcome;
    outcome.exitCode = 0;
    outcome.line = {{"result", "match"},
                    {"run", kRun},
                    {"seed", 77},
                    {"score", 12000},
                    {"seconds", 95.0},
                    {"start",
                     {{"GameSaveLoad.Gem", 3},
                      {"GameSaveLoad.GamesPlayed", 4},
                      {"GameSaveLoad.LifeTimeCoinsL", 100},
                      {"GameSaveLoad.RedBallsL", 10},
                      {"GameSaveLoad.PlayerName", "Ace"}}},
                    {"final",
                     {{"GameSaveLoad.Gem", 5},
                      {"GameSaveLoad.GamesPlayed", 5},
                      {"GameSaveLoad.LifeTimeCoinsL", 160},
                      {"GameSaveLoad.RedBallsL", 42},
                      {"GameSaveLoad.BlueSquaresL", 7},
                      {"GameSaveLoad.MaxLevel", 6},
                      {"GameSaveLoad.PlayerName", "Ace"}}}};
    outcome.line.merge_patch(change);
    return outcome;
}

// As a freshly started game has them (a few of the game's fields, with their start-up values).
const nlohmann::json kFresh = {
    {"GameSaveLoad.Gem", 0},         {"Score.CantDie", 5.0},
    {"Score.Shieldtime", 0.0},       {"Score.PlayerLevel", 1},
    {"Score.FreezeEnemy", 0},        {"Player.CannotDie", false},
    {"PauseMenu.RedBulletLevel", 0}, {"PauseMenu.Red_4", 0},
    {"DamagePopup.sortingOrder", 0}, {"GameSaveLoad.PlayerName", nullptr}};

const nlohmann::json kKnown = {{"GameSaveLoad.Gem", 3},
                               {"GameSaveLoad.GamesPlayed", 4},
                               {"GameSaveLoad.LifeTimeCoinsL", 100},
                               {"GameSaveLoad.RedBallsL", 10}};

} // namespace

TEST(RunJudge, CreditsOnlyWhatTheVerifiedRunItselfGained) {
    const Verdict verdict = RunJudge::Judge(Matched(), kRun, 77, kKnown, kFresh);
    ASSERT_TRUE(verdict.accepted) << verdict.message;
    EXPECT_EQ(verdict.credit.score, 12000);
    EXPECT_EQ(verdict.credit.gamesPlayed, 1);
    EXPECT_EQ(verdict.credit.coins, 60);
    EXPECT_EQ(verdict.credit.killsRed, 32);
    EXPECT_EQ(verdict.credit.killsBlue, 7); // absent from the start: counted from 0
    EXPECT_EQ(verdict.credit.maxLevel, 6);
    // The next run may start from where this one ended; text fields are not kept.
    EXPECT_EQ(verdict.credit.finalState["GameSaveLoad.Gem"], 5);
    EXPECT_FALSE(verdict.credit.finalState.contains("GameSaveLoad.PlayerName"));
}

TEST(RunJudge, RefusesEachWayAReplayCanFailItsRun) {
    ReplayOutcome damaged;
    damaged.exitCode = 2;
    damaged.line = {{"result", "damaged"}};
    ReplayOutcome otherBuild;
    otherBuild.exitCode = 2;
    otherBuild.line = {{"result", "other-build"}};
    ReplayOutcome diverged;
    diverged.exitCode = 1;
    diverged.line = {{"result", "diverged"}, {"divergedAt", 12.5}};
    ReplayOutcome silent; // killed before it said anything
    silent.exitCode = 2;
    ReplayOutcome slow;
    slow.timedOut = true;
    ReplayOutcome crashed;
    crashed.exitCode = -1;

    struct Case {
        const char* what;
        ReplayOutcome outcome;
        nlohmann::json known;
        int status;
        const char* code;
        bool retry;
    };
    const Case cases[] = {
        {"damaged", damaged, kKnown, 422, "damaged", false},
        {"silent", silent, kKnown, 422, "damaged", false},
        {"other build", otherBuild, kKnown, 426, "other-build", false},
        {"diverged", diverged, kKnown, 422, "diverged", false},
        {"too slow", slow, kKnown, 422, "too-long", false},
        {"crashed", crashed, kKnown, 500, "unverifiable", true},
        {"another run", Matched({{"run", "ffffffffffffffffffffffffffffffff"}}), kKnown, 409,
         "other-run", false},
        {"no run", Matched({{"run", ""}}), kKnown, 409, "other-run", false},
        {"another seed", Matched({{"seed", 78}}), kKnown, 409, "other-seed", false},
        {"seed as text", Matched({{"seed", "77"}}), kKnown, 409, "other-seed", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Verdict verdict = RunJudge::Judge(c.outcome, kRun, 77, c.known, kFresh);
        EXPECT_FALSE(verdict.accepted);
        EXPECT_EQ(verdict.status, c.status);
        EXPECT_EQ(verdict.code, c.code);
        EXPECT_EQ(verdict.retry, c.retry);
        EXPECT_FALSE(verdict.message.empty());
    }
}

TEST(RunJudge, TheStartIsHeldAgainstTheAccountAndWhatTheRunsSinceCouldGive) {
    // The account: 3 gems. 22 s between the two tickets leave room for two runs, each with a
    // gem video and a gem picked up: 25 gems can be vouched for.
    const double twoRuns = 2 * RunJudge::kShortestRun + 0.5;
    const double aYear = 365.0 * 24 * 3600;
    struct Case {
        const char* what;
        nlohmann::json start;
        nlohmann::json final;
        double between;
        bool accepted;
    };
    const nlohmann::json none = nlohmann::json::object();
    const Case cases[] = {
        // Records of runs the server never saw, offline ones: any number.
        {"offline records",
         {{"GameSaveLoad.GamesPlayed", 40},
          {"GameSaveLoad.RedBallsL", 9999},
          {"GameSaveLoad.highScoreL", 1000000000},
          {"GameSaveLoad.MaxLevel", 80},
          {"GameSaveLoad.TotalUpgrades", 70}},
         none,
         0,
         true},
        {"a record as text", {{"GameSaveLoad.RedBallsL", "10"}}, none, 0, false},
        // Gems: the account and what the runs since could give.
        {"gems up to the account", {{"GameSaveLoad.Gem", 3}}, {{"GameSaveLoad.Gem", 0}}, 0, true},
        {"gems of two offline runs",
         {{"GameSaveLoad.Gem", 25}},
         {{"GameSaveLoad.Gem", 0}},
         twoRuns,
         true},
        {"one gem more, spent",
         {{"GameSaveLoad.Gem", 26}},
         {{"GameSaveLoad.Gem", 0}},
         twoRuns,
         false},
        {"a rich start left unspent",
         {{"GameSaveLoad.Gem", 5000}},
         {{"GameSaveLoad.Gem", 5002}},
         0,
         true},
        {"a rich start spending what the account holds",
         {{"GameSaveLoad.Gem", 5000}},
         {{"GameSaveLoad.Gem", 4997}},
         0,
         true},
        {"a rich start spending more",
         {{"GameSaveLoad.Gem", 5000}},
         {{"GameSaveLoad.Gem", 4996}},
         0,
         false},
        // A power-up picked up may have been a gem that was then spent.
        {"spending hidden behind pickups",
         {{"GameSaveLoad.Gem", 5000}, {"GameSaveLoad.PowerUps", 10}},
         {{"GameSaveLoad.Gem", 5000}, {"GameSaveLoad.PowerUps", 14}},
         0,
         false},
        {"a year between counts as the most runs allowed",
         {{"GameSaveLoad.Gem", 3 + RunJudge::kMostRunsBetween * 11 + 1}},
         {{"GameSaveLoad.Gem", 0}},
         aYear,
         false},
        {"gems as text", {{"GameSaveLoad.Gem", "3"}}, none, 0, false},
        // The purse: one coin video.
        {"a coin video in the purse", {{"GameSaveLoad.CValue", 500}}, none, aYear, true},
        {"two coin videos in the purse", {{"GameSaveLoad.CValue", 501}}, none, aYear, false},
        // What the run's scene sets before anything reads it, and the popups' order.
        {"a shield, a level, bullet levels and tallies left from an offline run",
         {{"Score.Shieldtime", 1e6},
          {"Score.PlayerLevel", 40},
          {"Player.CannotDie", true},
          {"PauseMenu.RedBulletLevel", 9},
          {"PauseMenu.Red_4", 31},
          {"DamagePopup.sortingOrder", 77}},
         none,
         0,
         true},
        {"a shield as text", {{"Score.Shieldtime", "1e6"}}, none, 0, false},
        // The grace countdown: a later run of a session has spent it.
        {"grace partly spent", {{"Score.CantDie", 2.5}}, none, 0, true},
        {"more grace than a new game", {{"Score.CantDie", 6.0}}, none, 0, false},
        // Anything else starts as a new game or the last verified run has it.
        {"a freeze running", {{"Score.FreezeEnemy", 1}}, none, 0, false},
        {"a field this build does not have", {{"Cheat.godMode", 1}}, none, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome = Matched({{"start", c.start}, {"final", c.final}});
        const Verdict verdict = RunJudge::Judge(outcome, kRun, 77, kKnown, kFresh, c.between);
        EXPECT_EQ(verdict.accepted, c.accepted) << verdict.message;
        if (!c.accepted) {
            EXPECT_EQ(verdict.status, 403);
            EXPECT_EQ(verdict.code, "unearned-start");
            EXPECT_NE(verdict.message.find(c.start.begin().key()), std::string::npos)
                << verdict.message;
        }
    }
}

TEST(RunJudge, CreditsTheRunsOwnGainsWhateverRecordsItStartsFrom) {
    // Offline runs raised the records; the boards take only what this run did.
    const auto outcome = Matched({{"start",
                                   {{"GameSaveLoad.GamesPlayed", 40},
                                    {"GameSaveLoad.LifeTimeCoinsL", 90000},
                                    {"GameSaveLoad.MaxLevel", 80}}},
                                  {"final",
                                   {{"GameSaveLoad.GamesPlayed", 41},
                                    {"GameSaveLoad.LifeTimeCoinsL", 90120},
                                    {"GameSaveLoad.MaxLevel", 80},
                                    {"Score.PlayerLevel", 4}}}});
    const Verdict verdict = RunJudge::Judge(outcome, kRun, 77, kKnown, kFresh);
    ASSERT_TRUE(verdict.accepted) << verdict.message;
    EXPECT_EQ(verdict.credit.gamesPlayed, 1);
    EXPECT_EQ(verdict.credit.coins, 120);
    EXPECT_EQ(verdict.credit.maxLevel, 4); // the level this run reached, not the record
    // A record this run raised is its own.
    const auto raised = Matched(
        {{"start", {{"GameSaveLoad.MaxLevel", 2}}}, {"final", {{"GameSaveLoad.MaxLevel", 7}}}});
    EXPECT_EQ(RunJudge::Judge(raised, kRun, 77, kKnown, kFresh).credit.maxLevel, 7);
}

TEST(RunJudge, GemsBeyondTheAccountStayUnvouchedInTheNextOne) {
    // 5,000 gems claimed against an account of 3: the account goes on from 3, with the run's
    // own change (one picked up, nothing spent).
    const auto outcome =
        Matched({{"start", {{"GameSaveLoad.Gem", 5000}}}, {"final", {{"GameSaveLoad.Gem", 5001}}}});
    const Verdict verdict = RunJudge::Judge(outcome, kRun, 77, kKnown, kFresh);
    ASSERT_TRUE(verdict.accepted) << verdict.message;
    EXPECT_EQ(verdict.credit.finalState["GameSaveLoad.Gem"], 4);
    // Within the account the gems the run ended with are the account.
    const auto within =
        Matched({{"start", {{"GameSaveLoad.Gem", 3}}}, {"final", {{"GameSaveLoad.Gem", 1}}}});
    EXPECT_EQ(
        RunJudge::Judge(within, kRun, 77, kKnown, kFresh).credit.finalState["GameSaveLoad.Gem"], 1);
}

TEST(RunJudge, TheRunsBetweenTwoTicketsAreCountedAndCapped) {
    EXPECT_EQ(RunJudge::RunsBetween(-5), 0);
    EXPECT_EQ(RunJudge::RunsBetween(RunJudge::kShortestRun - 0.1), 0);
    EXPECT_EQ(RunJudge::RunsBetween(RunJudge::kShortestRun * 3), 3);
    EXPECT_EQ(RunJudge::RunsBetween(1e12), RunJudge::kMostRunsBetween);
    EXPECT_EQ(RunJudge::RunsBetween(std::numeric_limits<double>::quiet_NaN()), 0);
}

} // namespace games
