/*
 * Scripts a games client with JSON lines and checks what it hands back. A script sets the sign-in
 * state, the outcome of the next sign-in and the scores; calls made afterwards queue their
 * results, and Deliver passes these to the handlers. The order therefore matters: script first,
 * then call, then Deliver, with checks before Deliver showing that nothing arrives early. Calls
 * are also recorded and come back from TakeCalls as JSON in the order they were made. The last
 * test covers the installed client pointer instead.
 */
#include "engine/games/FakeGamesClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

using engine::FakeGamesClient;
using engine::GamesClient;
using engine::ScoreCollection;
using engine::ScorePage;
using engine::ScoreStart;
using engine::ScoreTimeSpan;
using nlohmann::json;

namespace {

// ASSERT_TRUE leaves this helper but not the test that called it, so after a refused script the
// test still runs on with the earlier state.
void Script(FakeGamesClient& games, const char* text) {
    const auto applied = games.ApplyScript(json::parse(text));
    ASSERT_TRUE(applied) << applied.error().Message();
}

TEST(FakeGamesClientTest, SignInEndsAsScriptedOnDeliver) {
    for (bool outcome : {true, false}) {
        SCOPED_TRACE(outcome);
        FakeGamesClient games;
        // One script carries "do" and the other leaves it out, so the key is accepted but not
        // required.
        Script(games, outcome ? R"({"do":"games","signIn":true})" : R"({"signIn":false})");
        std::vector<bool> results;
        games.SignIn([&](bool ok) { results.push_back(ok); });
        EXPECT_TRUE(results.empty());
        EXPECT_FALSE(games.IsSignedIn()) << "signed in only once the result is delivered";
        games.Deliver();
        EXPECT_EQ(results, std::vector<bool>{outcome});
        EXPECT_EQ(games.IsSignedIn(), outcome);
        // A second Deliver must find an empty queue; a handler kept after its first run would make
        // two results.
        games.Deliver();
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST(FakeGamesClientTest, RecordsEveryCallAndReportsSucceedOnlyWhenSignedIn) {
    FakeGamesClient games;
    games.Configure({});
    games.SetDebugLogging(true);
    games.Activate();
    EXPECT_TRUE(games.IsActivated());

    std::vector<bool> results;
    auto record = [&](bool ok) { results.push_back(ok); };
    // The score is above the 32-bit range, so a shortened value would show in the recorded call.
    // It is reported before the script signs in, and its result stays false although the client is
    // signed in by the time of Deliver: the state at the call decides.
    games.ReportScore(5'000'000'000, "board_high", record);
    Script(games, R"({"signedIn":true})");
    games.ReportScore(0, "board_games", record);
    games.ReportProgress("ach_start", 100.0, record);
    games.IncrementAchievement("ach_games_10", 7, record);
    games.ReportProgress("ach_beginner", 100.0); // no handler, as the game calls it
    games.ShowLeaderboards();
    games.ShowAchievements();
    EXPECT_TRUE(results.empty());
    games.Deliver();
    // Five reports give four results, because the last one has no handler to tell.
    EXPECT_EQ(results, (std::vector<bool>{false, true, true, true}));

    // The comparison is exact, down to the keys. A handler is noted for scores alone: the progress
    // and increment calls had one too and show none.
    EXPECT_EQ(games.TakeCalls(), json::parse(R"([
        {"op":"configure","features":[]},
        {"op":"setDebugLogging","on":true},
        {"op":"activate"},
        {"op":"reportScore","leaderboard":"board_high","score":5000000000,"handler":true},
        {"op":"reportScore","leaderboard":"board_games","score":0,"handler":true},
        {"op":"reportProgress","achievement":"ach_start","progress":100.0},
        {"op":"incrementAchievement","achievement":"ach_games_10","steps":7},
        {"op":"reportProgress","achievement":"ach_beginner","progress":100.0},
        {"op":"showLeaderboards"},
        {"op":"showAchievements"}
    ])"));
}

TEST(FakeGamesClientTest, LoadsTheScriptedScorePage) {
    FakeGamesClient games;
    Script(games, R"({"scores":[{"rank":1,"user":"ace","value":9000,"formatted":"9,000"},
                                {"rank":2,"user":"bo","value":800},
                                {"rank":3,"user":"cy","value":70}],
                      "player":{"rank":1234,"user":"me","value":12,"formatted":"12"}})");
    std::optional<ScorePage> page;
    auto load = [&](int rows) {
        games.LoadScores("board_high", ScoreStart::TopScores, rows, ScoreCollection::Public,
                         ScoreTimeSpan::AllTime, [&](const ScorePage& p) { page = p; });
    };

    // A load while signed out still reaches its handler, with an invalid page, so a caller waiting
    // for an answer gets one.
    load(10);
    EXPECT_FALSE(page);
    games.Deliver();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->valid) << "nobody is signed in";
    EXPECT_FALSE(page->player);

    Script(games, R"({"signedIn":true})");
    page.reset();
    // Two of the three scripted rows are asked for, so the third is cut off. The second row has no
    // "formatted" text and shows its plain value, "800". The player's row comes separately and may
    // rank far below the rows loaded, here 1234.
    load(2);
    games.Deliver();
    ASSERT_TRUE(page && page->valid);
    EXPECT_EQ(page->leaderboardId, "board_high");
    ASSERT_EQ(page->rows.size(), 2u);
    EXPECT_EQ(page->rows[1].userId, "bo");
    EXPECT_EQ(page->rows[1].formattedValue, "800");
    ASSERT_TRUE(page->player);
    EXPECT_EQ(page->player->rank, 1234);
    EXPECT_EQ(page->player->userId, "me");

    // The first recorded call is the load of ten rows made while signed out: a call that fails is
    // recorded as well.
    EXPECT_EQ(games.TakeCalls()[0],
              json::parse(R"({"op":"loadScores","leaderboard":"board_high","start":"topScores",
                              "rows":10,"collection":"public","timeSpan":"allTime"})"));
}

TEST(FakeGamesClientTest, ABadScriptIsRefusedWholeWithAClearReason) {
    struct Case {
        const char* script;
        const char* reason;
    };
    const Case cases[] = {
        {R"("signIn")", "must be a JSON object"},
        {R"({"signin":true})", "unknown key \"signin\""},
        {R"({"signIn":"no"})", "\"signIn\" must be true or false"},
        {R"({"scores":{"rank":1}})", "\"scores\" must be an array"},
        {R"({"scores":[{"rank":1,"user":"a"}]})", "row 1 has no \"value\""},
        {R"({"scores":[{"rank":1,"user":"a","value":1},{"rank":-2,"user":"b","value":1}]})",
         "row 2 \"rank\" must be a whole number"},
        {R"({"scores":[{"rank":1,"user":"a","value":1.5}]})", "\"value\" must be a whole number"},
        {R"({"scores":[{"rank":1,"user":7,"value":1}]})", "\"user\" must be text"},
        {R"({"player":{"rank":1,"user":"a","value":1,"name":"x"}})", "unknown key \"name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        FakeGamesClient games;
        json script = json::parse(c.script);
        // Adding a valid sign-in to each bad object lets a half-applied script show itself as
        // signed in. The first case is a JSON string, on which setting a key would throw, so it is
        // left as it is.
        if (script.is_object()) script["signedIn"] = true;
        const auto applied = games.ApplyScript(script);
        ASSERT_FALSE(applied);
        const std::string error = applied.error().Message();
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Finding the prefix at position 0 means the message begins with it, not merely contains
        // it.
        EXPECT_EQ(error.rfind("games: ", 0), 0u) << error;
        EXPECT_FALSE(games.IsSignedIn()) << "nothing of a bad line applies";
    }
}

TEST(GamesClientTest, AnInstalledClientUninstallsItselfWhenDestroyed) {
    {
        // The client lives in an inner scope so that its destructor runs before the last check. If
        // it did not uninstall itself, Installed would return a pointer to a destroyed object.
        FakeGamesClient games;
        GamesClient::Install(&games);
        EXPECT_EQ(GamesClient::Installed(), &games);
    }
    EXPECT_EQ(GamesClient::Installed(), nullptr);
}

} // namespace
