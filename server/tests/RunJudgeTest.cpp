#include "server/RunJudge.h"

#include <gtest/gtest.h>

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
const nlohmann::json kFresh = {{"GameSaveLoad.Gem", 0},     {"Score.CantDie", 5.0},
                               {"Score.Shieldtime", 0.0},   {"Score.PlayerLevel", 1},
                               {"Player.CannotDie", false}, {"GameSaveLoad.PlayerName", nullptr}};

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
        {"gems never earned", Matched({{"start", {{"GameSaveLoad.Gem", 4}}}}), kKnown, 403,
         "unearned-start", false},
        {"a first run with a rich start", Matched(), nlohmann::json::object(), 403,
         "unearned-start", false},
        {"a shield to begin with", Matched({{"start", {{"Score.Shieldtime", 1e6}}}}), kKnown, 403,
         "unearned-start", false},
        {"an extra life to begin with", Matched({{"start", {{"Player.CannotDie", true}}}}), kKnown,
         403, "unearned-start", false},
        {"a field this build does not have", Matched({{"start", {{"Cheat.godMode", 1}}}}), kKnown,
         403, "unearned-start", false},
        {"a balance as text", Matched({{"start", {{"GameSaveLoad.Gem", "3"}}}}), kKnown, 403,
         "unearned-start", false},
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

TEST(RunJudge, ARunMayStartFreshOrWhereTheLastVerifiedRunEnded) {
    // The grace time is not reset between runs of one session: a second run starts with what
    // the first ended with; the level starts fresh.
    nlohmann::json known = kKnown;
    known["Score.CantDie"] = 0.0;
    known["Score.PlayerLevel"] = 4;
    for (const double grace : {5.0, 0.0}) {
        SCOPED_TRACE(grace);
        const auto outcome =
            Matched({{"start", {{"Score.CantDie", grace}, {"Score.PlayerLevel", 1}}}});
        EXPECT_TRUE(RunJudge::Judge(outcome, kRun, 77, known, kFresh).accepted);
    }
    const auto between = Matched({{"start", {{"Score.CantDie", 2.5}}}});
    EXPECT_EQ(RunJudge::Judge(between, kRun, 77, known, kFresh).code, "unearned-start");
}

TEST(RunJudge, TheSavesCountdownMayStartAnywhereSinceTheRunsSceneSetsItAfresh) {
    // The menu before the run ran the countdown down; the run's scene sets it again on loading.
    nlohmann::json fresh = kFresh;
    fresh["GameSaveLoad.timer"] = 20.0;
    const auto outcome = Matched({{"start", {{"GameSaveLoad.timer", 4.18}}}});
    EXPECT_TRUE(RunJudge::Judge(outcome, kRun, 77, kKnown, fresh).accepted);
    // Any other field still has to start fresh or where the last verified run ended.
    const auto other = Matched({{"start", {{"GameSaveLoad.timer", 4.18}, {"Score.CantDie", 2.5}}}});
    EXPECT_EQ(RunJudge::Judge(other, kRun, 77, kKnown, fresh).code, "unearned-start");
}

TEST(RunJudge, AStartBelowWhatWasEarnedIsFine) {
    // Gems spent in the shop between runs leave the start below the last verified end.
    const nlohmann::json richer = {{"GameSaveLoad.Gem", 50},
                                   {"GameSaveLoad.GamesPlayed", 4},
                                   {"GameSaveLoad.LifeTimeCoinsL", 100},
                                   {"GameSaveLoad.RedBallsL", 10}};
    EXPECT_TRUE(RunJudge::Judge(Matched(), kRun, 77, richer, kFresh).accepted);
}

} // namespace games
