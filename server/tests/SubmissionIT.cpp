// Runs, replays and their verification, end to end: the real server verifies through a stand-in
// for the game's replay check (fake-game.sh), so each verdict a replay can earn is chosen by the
// test.

#include "ServerHarness.h"

#include "server/ReplayRunner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

namespace games::test {

namespace {

// What the server hands out for a run; a replay has to name both values again to be accepted. An
// empty id means the run could not be started.
struct IssuedRun {
    std::string id;
    long long seed = 0;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. On a failure the
// caller gets an empty run and goes on, and its own checks fail in turn. The keys are looked for
// first, since reading a missing one from a const json object is undefined.
IssuedRun StartRun(const ServerProcess& server, const std::string& token) {
    const auto answer = server.Post("/v1/runs", nlohmann::json::object(), token);
    EXPECT_EQ(answer.status, 201) << answer.text;
    if (!answer.body.is_object() || !answer.body.contains("run")) {
        return {};
    }
    return {answer.body["run"], answer.body["seed"]};
}

// The answer of a replay that plays back to the end of `run`, starting from `start`.
nlohmann::json Match(const IssuedRun& run, long long score, nlohmann::json start,
                     nlohmann::json final) {
    // `start` and `final` are the player's values before and after the run. The server accepts a
    // start the player has earned, so a test that chains runs passes the final of one as the start
    // of the next.
    return {{"result", "match"},
            {"message", "the replay matches"},
            {"version", 1},
            {"build", "00ff00ff00ff00ff"},
            {"scene", "Level01"},
            {"seed", run.seed},
            {"run", run.id},
            {"frames", 6000},
            {"seconds", 100.0},
            {"score", score},
            {"hash", "0123456789abcdef"},
            {"start", start},
            {"final", final}};
}

// The start of a player who has earned nothing yet. The server also takes it from a player who
// already has verified runs, as the test of announced jobs shows.
const nlohmann::json kFresh = nlohmann::json::object();

// The values are lifetime totals, not what one run added: after finals of 150 and then 250 coins a
// player has 250, not 400. PlayerName is the same for all, and the boards still show the name of
// the account, as Bea's row does.
nlohmann::json Ended(int games, long long coins, long long red, int level) {
    return {{"GameSaveLoad.GamesPlayed", games},
            {"GameSaveLoad.LifeTimeCoinsL", coins},
            {"GameSaveLoad.RedBallsL", red},
            {"GameSaveLoad.MaxLevel", level},
            {"GameSaveLoad.Gem", 2},
            {"GameSaveLoad.PlayerName", "Ace"}};
}

// Sends the replay as raw bytes to the run's own path. The player comes from the token alone, so a
// test can submit to another player's run by mixing the two.
Answer Submit(const ServerProcess& server, const std::string& token, const IssuedRun& run,
              const std::string& replay, const std::string& requestId = "") {
    httplib::Headers headers;
    // Without an id the header is left out altogether, so a plain submission is not taken for a
    // retry of another.
    if (!requestId.empty()) {
        headers.emplace("Request-Id", requestId);
    }
    return server.PostRaw("/v1/runs/" + run.id + "/replay", replay, "application/octet-stream",
                          token, headers);
}

} // namespace

// Two players submit three runs, and the totals are then read back through the boards, the
// profile, the achievements and the HTML page, which must all agree.
TEST(Submission, AVerifiedRunReachesTheBoardsTheAchievementsAndThePage) {
    TestDatabase db;
    ServerProcess server(db);
    ASSERT_TRUE(server.Running());
    const std::string ace = server.SignedInPlayer("Ace");
    const std::string bea = server.SignedInPlayer("Bea");

    const IssuedRun first = StartRun(server, ace);
    EXPECT_EQ(first.id.size(), 32u);
    const auto verified =
        Submit(server, ace, first, FakeReplay(Match(first, 12000, kFresh, Ended(1, 150, 40, 3))));
    // 200 means the verdict came within the submission's wait; a run still waiting for its verdict
    // is answered 202.
    ASSERT_EQ(verified.status, 200) << verified.text;
    EXPECT_EQ(verified.body["status"], "verified");
    EXPECT_EQ(verified.body["score"], 12000);
    // The next run starts where the last verified one ended.
    const IssuedRun second = StartRun(server, ace);
    // The start repeats the first run's final exactly. The score of 3000 is below Ace's 12000, so
    // the high score must stay as it was.
    ASSERT_EQ(Submit(server, ace, second,
                     FakeReplay(Match(second, 3000, Ended(1, 150, 40, 3), Ended(2, 250, 45, 5))))
                  .status,
              200);
    const IssuedRun beas = StartRun(server, bea);
    ASSERT_EQ(Submit(server, bea, beas, FakeReplay(Match(beas, 9000, kFresh, Ended(1, 900, 2, 2))))
                  .status,
              200);

    // A board has one row for each player, not for each run: three verified runs give a total of
    // 2.
    const auto scores = server.Get("/v1/boards/cs_lb_high_scores?top=5");
    ASSERT_EQ(scores.status, 200);
    EXPECT_EQ(scores.body["total"], 2);
    ASSERT_EQ(scores.body["rows"].size(), 2u);
    EXPECT_EQ(scores.body["rows"][0],
              (nlohmann::json{{"rank", 1}, {"name", "Ace"}, {"value", 12000}}));
    EXPECT_EQ(scores.body["rows"][1]["name"], "Bea");
    // Bea leads with 900 coins, so skipping one row leaves Ace. The rank counts from the top of
    // the board, not of the page, so it is 2 and not 1.
    const auto coins = server.Get("/v1/boards/cs_lb_coins_earned_lifetime?offset=1&limit=1");
    EXPECT_EQ(coins.body["rows"],
              (nlohmann::json::array({{{"rank", 2}, {"name", "Ace"}, {"value", 250}}})));
    // span=1 asks for one row on either side of the player. Bea is last of two with 1 game against
    // Ace's 2, so there is none below her and two rows come back.
    const auto around = server.Get("/v1/boards/cs_lb_total_games_played?around=me&span=1", bea);
    EXPECT_EQ(around.body["player"]["rank"], 2);
    EXPECT_EQ(around.body["rows"].size(), 2u);
    EXPECT_EQ(server.Get("/v1/boards/cs_lb_maximum_level_achieved").body["rows"][0]["value"], 5);
    EXPECT_EQ(server.Get("/v1/boards/cs_lb_nothing").status, 404);

    const auto me = server.Get("/v1/me", ace);
    EXPECT_EQ(me.body["gamesPlayed"], 2);
    // 45 is the final of the second run; adding the finals of both runs would give 85.
    EXPECT_EQ(me.body["kills"]["red"], 45);
    EXPECT_EQ(me.body["ranks"]["cs_lb_high_scores"], 1);
    EXPECT_EQ(me.body["ranks"]["cs_lb_coins_earned_lifetime"], 2);

    const auto achievements = server.Get("/v1/achievements", ace);
    ASSERT_EQ(achievements.status, 200);
    // Indexed by id so that the checks do not depend on the order of the answer. A missing id
    // gives a null entry, which fails its check instead of passing as locked.
    std::map<std::string, nlohmann::json> byId;
    for (const auto& a : achievements.body["achievements"]) {
        byId[a["id"]] = a;
    }
    EXPECT_TRUE(byId["cs_ach_junior"]["unlocked"]);
    EXPECT_FALSE(byId["cs_ach_teenager"]["unlocked"]);
    EXPECT_EQ(byId["cs_ach_play_10_games"]["steps"], 2);
    EXPECT_EQ(byId["cs_ach_coin_collector_level_1"]["unlocked"], true);
    EXPECT_EQ(byId["cs_ach_coin_collector_level_3"]["steps"], 25); // 250 of 10,000 in 1,000 steps
    EXPECT_EQ(byId["cs_ach_blast_1000_red_balls"]["steps"], 45);
    EXPECT_TRUE(byId["cs_ach_just_getting_started"]["unlocked"]);
    // A report never moves what the server derives from verified runs.
    const auto report = server.Post("/v1/achievements/cs_ach_legend", {{"unlock", true}}, ace);
    // The report is answered with success and with the state as it stands, so the refusal to
    // unlock shows in the body and not in the status. Likewise a report of 900 steps below is
    // answered with the 45 that were earned.
    EXPECT_EQ(report.status, 200);
    EXPECT_FALSE(report.body["unlocked"]);
    EXPECT_EQ(server.Post("/v1/achievements/cs_ach_blast_1000_red_balls", {{"steps", 900}}, ace)
                  .body["steps"],
              45);
    EXPECT_EQ(server.Post("/v1/achievements/cs_ach_nothing", {{"unlock", true}}, ace).status, 404);

    const auto page = server.Get("/");
    ASSERT_EQ(page.status, 200);
    // Ties the test to the markup of the page as well as to the thousands separator: 12000 is
    // shown as 12,000.
    EXPECT_NE(page.text.find("<td class=\"name\">Ace</td><td class=\"value\">12,000</td>"),
              std::string::npos);
    EXPECT_NE(page.text.find("Highest level"), std::string::npos);
}

// The cheat earns a score of 10 honestly, then tries forgeries, most of them claiming 1e9. Any
// that got through would be seen at the top of the board, where 10 must remain.
TEST(Submission, EveryForgeryIsRefusedAndNothingReachesTheBoards) {
    TestDatabase db;
    ServerProcess server(db);
    ASSERT_TRUE(server.Running());
    const std::string cheat = server.SignedInPlayer("Cheat");
    const std::string other = server.SignedInPlayer("Other");

    const IssuedRun used = StartRun(server, cheat);
    // Kept because one of the cases below sends the same bytes again for a new run.
    const std::string usedReplay = FakeReplay(Match(used, 10, kFresh, kFresh));
    ASSERT_EQ(Submit(server, cheat, used, usedReplay).status, 200);
    const IssuedRun othersRun = StartRun(server, other);

    // The text searched for is 8 characters long, so the offset lands on the first digit of the
    // score: 1000 becomes 9000. The SHA-256 that follows the line is left as it was and no longer
    // fits.
    auto edited = [](std::string replay) {
        replay[replay.find("\"score\":") + 8] = '9';
        return replay;
    };
    // The replay is built by a function because the run it has to name is issued only when the
    // loop reaches the case.
    struct Case {
        const char* what;
        std::function<std::string(const IssuedRun&)> replay;
        const IssuedRun* target; // another's run, or null for a fresh run of the cheat's
        int status;
        const char* code;
    };
    // The order of the server's checks shows in two cases. The repeated replay names the run it
    // was first sent for, yet is refused as already submitted and not as another run's. The replay
    // for the other player's run is correct in itself and is refused for whose run it is.
    const Case cases[] = {
        {"another run's replay",
         [&](const IssuedRun&) {
             // A well-formed id of 32 characters that differs from the run submitted to.
             return FakeReplay(Match({"ffffffffffffffffffffffffffffffff", 0}, 1e9, kFresh, kFresh));
         },
         nullptr, 409, "other-run"},
        {"a replay for another player's run",
         [&](const IssuedRun&) { return FakeReplay(Match(othersRun, 1e9, kFresh, kFresh)); },
         &othersRun, 403, "not-your-run"},
        {"another seed",
         [](const IssuedRun& r) {
             // The id is right and only the seed is off by one, so matching the id alone would let
             // this through.
             return FakeReplay(Match({r.id, r.seed + 1}, 1e9, kFresh, kFresh));
         },
         nullptr, 409, "other-seed"},
        {"another build",
         [](const IssuedRun&) {
             return FakeReplay({{"result", "other-build"}, {"message", "recorded by build 1234"}});
         },
         nullptr, 426, "other-build"},
        {"the same replay twice", [&](const IssuedRun&) { return usedReplay; }, nullptr, 409,
         "already-submitted"},
        {"a byte edited",
         [&](const IssuedRun& r) { return edited(FakeReplay(Match(r, 1000, kFresh, kFresh))); },
         nullptr, 422, "damaged"},
        {"a replay that diverges",
         [](const IssuedRun& r) {
             // Everything except the result is what a good replay would say, so the verdict alone
             // decides.
             auto line = Match(r, 1e9, kFresh, kFresh);
             line["result"] = "diverged";
             return FakeReplay(line);
         },
         nullptr, 422, "diverged"},
        {"a start never earned",
         [](const IssuedRun& r) {
             // The cheat's one verified run ended with no values, so no run of this player's can
             // have led to 999 of anything.
             return FakeReplay(Match(r, 1e9, {{"GameSaveLoad.Gem", 999}}, kFresh));
         },
         nullptr, 403, "unearned-start"},
        {"a score instead of a replay",
         [](const IssuedRun&) { return std::string("{\"score\":1000000000}"); }, nullptr, 422,
         "damaged"},
        {"no replay", [](const IssuedRun&) { return std::string(); }, nullptr, 400,
         "replay-missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case without a target needs a run of its own, because a refusal uses the run up.
        const IssuedRun run = c.target ? *c.target : StartRun(server, cheat);
        const auto answer = Submit(server, cheat, run, c.replay(run));
        EXPECT_EQ(answer.status, c.status) << answer.text;
        // The default makes a missing field compare as empty, so the check fails with the answer's
        // text instead of throwing.
        EXPECT_EQ(answer.body.value("error", ""), c.code) << answer.text;
        EXPECT_FALSE(answer.body.value("message", "").empty());
    }
    // A run that was refused cannot be tried again with another replay.
    const IssuedRun refused = StartRun(server, cheat);
    // Names the right run but seed 1, so it is refused with 409 for the seed.
    ASSERT_EQ(Submit(server, cheat, refused, FakeReplay(Match({refused.id, 1}, 5, kFresh, kFresh)))
                  .status,
              409);
    // This replay would have been verified had it come first; the run is closed by the earlier
    // refusal.
    EXPECT_EQ(
        Submit(server, cheat, refused, FakeReplay(Match(refused, 5, kFresh, kFresh))).body["error"],
        "already-submitted");

    EXPECT_EQ(server.Get("/v1/boards/cs_lb_high_scores").body["rows"][0]["value"], 10);
    // Asks the database directly, so a forged score that was stored but not shown would be found
    // too. The sum covers both players and counts only the honest run.
    EXPECT_EQ(db.Query("SELECT max(high_score) FROM players"), "10");
    EXPECT_EQ(db.Query("SELECT sum(verified_runs) FROM players"), "1");
}

// The request id is what tells a retry from a second submission of the same run.
TEST(Submission, AClientsRetryWithItsRequestIdIsCountedOnce) {
    TestDatabase db;
    ServerProcess server(db);
    ASSERT_TRUE(server.Running());
    const std::string token = server.SignedInPlayer("Retry");
    const IssuedRun run = StartRun(server, token);
    const std::string replay = FakeReplay(Match(run, 500, kFresh, Ended(1, 10, 1, 1)));
    const auto first = Submit(server, token, run, replay, "req-1");
    const auto again = Submit(server, token, run, replay, "req-1");
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(again.status, 200);
    // The retry gets the body of the first answer again, so a client that lost that answer learns
    // the same verdict.
    EXPECT_EQ(again.body, first.body);
    // The same bytes under a new id are a second submission and are refused, because the run has
    // been used.
    EXPECT_EQ(Submit(server, token, run, replay, "req-2").status, 409);
    EXPECT_EQ(server.Get("/v1/me", token).body["gamesPlayed"], 1);
}

TEST(Submission, ARunShorterThanAMinuteCountsNoGameAndLeavesNoZeroOnThatBoard) {
    // A run cut short (the game was closed after 50 s): the game counts a game played after a
    // minute, so the run adds none; the player is on the boards it reached, not at 0 on this one.
    TestDatabase db;
    ServerProcess server(db);
    ASSERT_TRUE(server.Running());
    const std::string token = server.SignedInPlayer("Brief");
    const std::string games = "/v1/boards/cs_lb_total_games_played";
    const IssuedRun brief = StartRun(server, token);
    // The final leaves the games at 0 while the score, coins and level move on, as in a run that
    // ends before the minute.
    ASSERT_EQ(
        Submit(server, token, brief, FakeReplay(Match(brief, 640, kFresh, Ended(0, 60, 2, 2))))
            .status,
        200);
    EXPECT_EQ(server.Get("/v1/boards/cs_lb_high_scores").body["rows"][0]["name"], "Brief");
    const auto none = server.Get(games + "?around=me", token);
    // A board holds only players with something to show on it. A row with value 0 would make the
    // total 1 and give the player a rank here.
    EXPECT_EQ(none.body["total"], 0) << none.text;
    EXPECT_EQ(none.body["rows"], nlohmann::json::array());
    EXPECT_TRUE(none.body["player"].is_null());
    const auto me = server.Get("/v1/me", token);
    EXPECT_EQ(me.body["gamesPlayed"], 0);
    // The count of verified runs is separate from the games played: it goes up for the short run
    // as well.
    EXPECT_EQ(me.body["verifiedRuns"], 1);
    EXPECT_TRUE(me.body["ranks"]["cs_lb_total_games_played"].is_null()) << me.text;
    EXPECT_EQ(me.body["ranks"]["cs_lb_high_scores"], 1);

    // A run that lasts the minute is a game played.
    const IssuedRun full = StartRun(server, token);
    // The start is the short run's final, so what that run earned is kept although it counted as
    // no game. The games go from 0 to 1 here.
    ASSERT_EQ(Submit(server, token, full,
                     FakeReplay(Match(full, 900, Ended(0, 60, 2, 2), Ended(1, 90, 5, 3))))
                  .status,
              200);
    EXPECT_EQ(server.Get(games).body["rows"],
              (nlohmann::json::array({{{"rank", 1}, {"name", "Brief"}, {"value", 1}}})));
    EXPECT_EQ(server.Get("/v1/me", token).body["ranks"]["cs_lb_total_games_played"], 1);
}

TEST(Submission, AQueuedJobIsTakenUpWhenItIsAnnouncedNotAtTheNextPoll) {
    TestDatabase db;
    // Idle verifiers look for unannounced jobs only once an hour here: a verdict within the
    // submission's wait comes from the announcement.
    ServerProcess server(db, {"--idle-poll-seconds", "3600"});
    ASSERT_TRUE(server.Running());
    const std::string token = server.SignedInPlayer("Prompt");
    // After the first round the verifiers have been idle again, so the later rounds show that an
    // announcement wakes them each time and not only after the start.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const IssuedRun run = StartRun(server, token);
        const auto answer =
            Submit(server, token, run, FakeReplay(Match(run, 100 + i, kFresh, Ended(i, 0, 0, 1))));
        EXPECT_EQ(answer.status, 200) << answer.text;
        EXPECT_EQ(answer.body["status"], "verified");
    }
}

TEST(Faults, AJobPastItsTimeIsEndedAndTheNextOneIsVerifiedAfresh) {
    TestDatabase db;
    // With a single verifier the next job cannot be picked up by another one that was warm
    // already; it is verified only if the ended one is replaced.
    ServerProcess server(db, {"--verify-seconds", "1", "--verifiers", "1"});
    ASSERT_TRUE(server.Running());
    const std::string token = server.SignedInPlayer("Slow");
    const IssuedRun slow = StartRun(server, token);
    // The name of the database is the test's own, so tests that run side by side do not share the
    // file.
    const auto pauseFile = std::filesystem::temp_directory_path() / ("chroma-slow-" + db.Name());
    std::filesystem::remove(pauseFile);
    auto line = Match(slow, 700, kFresh, Ended(1, 10, 1, 1));
    line["pause"] = pauseFile.string(); // the check stops for 6 s
    const auto ended = Submit(server, token, slow, FakeReplay(line));
    // Running out of time is a final verdict: the answer is a refusal and not a run that is still
    // queued.
    EXPECT_EQ(ended.status, 422) << ended.text;
    EXPECT_EQ(ended.body.value("error", ""), "too-long");
    // The warm verifier went with the job it ran; the next job gets one of its own.
    const IssuedRun next = StartRun(server, token);
    // Starts from kFresh because the run that was ended earned nothing to build on.
    const auto verified =
        Submit(server, token, next, FakeReplay(Match(next, 800, kFresh, Ended(1, 10, 1, 1))));
    EXPECT_EQ(verified.status, 200) << verified.text;
    std::filesystem::remove(pauseFile);
}

TEST(Faults, AGameUpdatedOnDiskVerifiesTheNextJob) {
    // A warm verifier started from the game before the update is not used for a job after it.
    const auto folder =
        std::filesystem::temp_directory_path() / ("chroma-update-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto game = folder / "game.sh";
    // The test works on a copy because it replaces the game below, and other tests use the
    // original at the same time. A copy left by an earlier process with the same id is
    // overwritten.
    std::filesystem::copy_file(CHROMA_FAKE_GAME, game,
                               std::filesystem::copy_options::overwrite_existing);
    TestDatabase db;
    // With one verifier, the one warmed by the first job is the one that would wrongly get the
    // second.
    ServerProcess server(db, {"--game", game.string(), "--verifiers", "1"});
    ASSERT_TRUE(server.Running());
    const std::string token = server.SignedInPlayer("Updated");
    const IssuedRun before = StartRun(server, token);
    EXPECT_EQ(
        Submit(server, token, before, FakeReplay(Match(before, 500, kFresh, Ended(1, 5, 1, 1))))
            .status,
        200);
    // The new build of the game answers every replay of the old one with "update the game".
    const auto update = folder / "game.new";
    // The script answers in the server's way of talking to a warm verifier: started with `serve`
    // as its second argument, it reads a verb and a folder from each line, writes its answer to
    // the file `out` in that folder and prints the exit code. The temporary stream is closed at
    // the end of the statement, so the file is complete before it is moved.
    std::ofstream(update) << "#!/bin/sh\n"
                             "if [ \"$2\" = serve ]; then\n"
                             "  while read -r verb folder; do\n"
                             "    echo '{\"result\":\"other-build\",\"message\":\"old\"}' "
                             ">\"$folder/out\"; echo 'exit 2'\n"
                             "  done\n"
                             "fi\n";
    // A stream creates the file without the right to execute it, and the server has to start it as
    // a program.
    std::filesystem::permissions(update, std::filesystem::perms::owner_all);
    // A rename within one folder replaces the game in a single step, so the server finds the old
    // file or the new one, never half of it. A process that already runs the old script keeps
    // reading the old file.
    std::filesystem::rename(update, game);
    const IssuedRun after = StartRun(server, token);
    const auto answer =
        Submit(server, token, after, FakeReplay(Match(after, 600, kFresh, Ended(1, 5, 1, 1))));
    EXPECT_EQ(answer.status, 426) << answer.text;
    EXPECT_EQ(answer.body.value("error", ""), "other-build");
    std::filesystem::remove_all(folder);
}

TEST(Faults, AServerKilledDuringASubmissionCountsTheRetryOnce) {
    TestDatabase db;
    // An API server alone: the submission waits for a verifier that is not there.
    auto api = std::make_unique<ServerProcess>(db, std::vector<std::string>{"--role", "api"});
    ASSERT_TRUE(api->Running());
    const std::string token = api->SignedInPlayer("Crash");
    const IssuedRun run = StartRun(*api, token);
    const std::string replay = FakeReplay(Match(run, 700, kFresh, Ended(1, 10, 1, 1)));
    Answer lost;
    // Submit blocks until it is answered, so it needs a thread of its own. `lost` is written there
    // and may be read only after the join.
    std::thread client([&] { lost = Submit(*api, token, run, replay, "the-one"); });
    // Waits up to 5 s (200 times 25 ms) for the run to be stored as queued. Killing the server
    // earlier would test a request that never arrived.
    for (int i = 0;
         i < 200 && db.Query("SELECT state FROM runs WHERE id = '" + run.id + "'") != "queued";
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // Ends the child process but keeps the object, which the thread is still using.
    api->Kill();
    client.join();
    EXPECT_EQ(lost.status, 0) << "the client saw no answer";

    ServerProcess both(db);
    ASSERT_TRUE(both.Running());
    // The new server knows the request only from the database, so the id and the job must have
    // been stored before the first server died.
    const auto retried = Submit(both, token, run, replay, "the-one");
    EXPECT_EQ(retried.status, 200) << retried.text;
    EXPECT_EQ(Submit(both, token, run, replay, "the-one").status, 200);
    EXPECT_EQ(both.Get("/v1/me", token).body["gamesPlayed"], 1);
    // The retry joined the job that was already queued instead of adding a second one.
    EXPECT_EQ(db.Query("SELECT count(*) FROM jobs"), "1");
}

TEST(Faults, AJobOfAKilledVerifierIsTakenUpByAnother) {
    TestDatabase db;
    // With no wait the submission returns at once with 202, and the test can start and kill
    // verifiers while the job is open.
    ServerProcess api(db, {"--role", "api", "--submit-wait", "0"});
    ASSERT_TRUE(api.Running());
    const std::string token = api.SignedInPlayer("Patient");
    const IssuedRun run = StartRun(api, token);
    const auto pauseFile = std::filesystem::temp_directory_path() / ("chroma-pause-" + db.Name());
    // The loop below takes this file as the sign that the check has begun. One left over from
    // before would end the wait too early.
    std::filesystem::remove(pauseFile);
    auto line = Match(run, 800, kFresh, Ended(1, 10, 1, 1));
    line["pause"] = pauseFile.string();
    const auto queued = Submit(api, token, run, FakeReplay(line));
    EXPECT_EQ(queued.status, 202) << queued.text;
    EXPECT_EQ(queued.body["status"], "queued");

    // The short lease lets the job pass to another verifier soon after this one dies.
    auto doomed = std::make_unique<ServerProcess>(
        db, std::vector<std::string>{"--role", "verifier", "--lease-seconds", "2"});
    for (int i = 0; i < 200 && !std::filesystem::exists(pauseFile); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(std::filesystem::exists(pauseFile)) << "the first verifier never took the job";
    // Scratch folders carry the process id of their verifier between dashes. The dashes belong to
    // the search, so that 123 does not match a folder of process 1234.
    const std::string doomedMark = "-" + std::to_string(doomed->Pid()) + "-";
    doomed->Kill();
    ServerProcess heir(db, {"--role", "verifier", "--lease-seconds", "2"});
    // The folders the killed verifier left are cleared as the next one starts.
    for (const auto& entry : std::filesystem::directory_iterator(ReplayRunner::ScratchRoot())) {
        EXPECT_EQ(entry.path().filename().string().find(doomedMark), std::string::npos)
            << entry.path();
    }
    Answer settled;
    // Polls for at least 10 s, which leaves time for the 2 s lease to run out and for the second
    // check.
    for (int i = 0; i < 100; ++i) {
        settled = api.Get("/v1/runs/" + run.id, token);
        // An answer without a status ends the loop too, and the checks after it then report what
        // came back.
        if (settled.body.value("status", "") != "queued") {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(settled.status, 200) << settled.text;
    EXPECT_EQ(settled.body["status"], "verified");
    // Two verifiers worked on the job, yet the player has one game: only a finished check is
    // counted.
    EXPECT_EQ(api.Get("/v1/me", token).body["gamesPlayed"], 1);
    std::filesystem::remove(pauseFile);
}

namespace {

// A cluster of the test's own, so restarting it disturbs no other test.
class OwnCluster {
public:
    // The process id keeps the folder apart from that of another run. Check Started() before use,
    // since the constructor does not report a failed start in any other way.
    OwnCluster()
        : folder_(std::string(CHROMA_TEST_SCRATCH_PG_DIR) + "-" + std::to_string(::getpid())) {
        started_ = Script("start") == 0;
    }
    // Runs even when the start failed, so that a half-made cluster does not stay behind.
    ~OwnCluster() { Script("remove"); }
    // Returns the raw status of std::system, so compare it with 0 only. The output is dropped, and
    // the status is all that tells of a failure.
    int Script(const std::string& action) const {
        return std::system((std::string(CHROMA_SOURCE_DIR) + "/tools/pg-cluster.sh " + action +
                            " " + folder_ + " >/dev/null 2>&1")
                               .c_str());
    }
    bool Started() const { return started_; }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    bool started_ = false;
};

} // namespace

// Three threads read a board and one submits runs while the cluster is stopped and started again.
// Each submission answered with 200 must then be found verified in the database.
TEST(Faults, APostgresRestartUnderLoadLosesNoAcknowledgedSubmission) {
    OwnCluster cluster;
    ASSERT_TRUE(cluster.Started());
    // Built in place because a TestDatabase cannot be copied; the optional lets the test drop it
    // at a chosen moment.
    std::optional<TestDatabase> db(std::in_place, cluster.Folder());
    {
        // Rate limiting is off because the load would run into it, and its refusals would fail the
        // check on the answers below.
        ServerProcess server(*db, {"--rate-limit", "0"});
        ASSERT_TRUE(server.Running());
        const std::string token = server.SignedInPlayer("Steady");

        std::atomic<bool> stop{false};
        std::atomic<int> reads{0}, readFailures{0};
        // Guards the two lists while the threads run; the counters are atomic and need no lock.
        // After the joins the lists are read without it.
        std::mutex mutex;
        std::vector<std::string> acknowledged;
        std::vector<int> otherAnswers;
        std::vector<std::thread> load;
        for (int t = 0; t < 3; ++t) {
            load.emplace_back([&] {
                // The fixed limit ends the thread even if `stop` is never set.
                for (int i = 0; i < 20000 && !stop; ++i) {
                    const int status = server.Get("/v1/boards/cs_lb_high_scores?top=5").status;
                    (status == 200 ? reads : readFailures)++;
                }
            });
        }
        load.emplace_back([&] {
            for (int i = 0; i < 200 && !stop; ++i) {
                // Posts directly instead of calling StartRun, which would fail the test on any
                // answer but 201, and a 503 is allowed here.
                const auto started = server.Post("/v1/runs", nlohmann::json::object(), token);
                if (started.status != 201) {
                    std::lock_guard lock(mutex);
                    otherAnswers.push_back(started.status);
                    continue;
                }
                const IssuedRun run{started.body["run"], started.body["seed"]};
                const auto answer =
                    Submit(server, token, run, FakeReplay(Match(run, 100 + i, kFresh, kFresh)),
                           "r" + std::to_string(i));
                // Taken only after the answer has come, so the main thread never waits for a
                // request to look at the lists.
                std::lock_guard lock(mutex);
                if (answer.status == 200) {
                    acknowledged.push_back(run.id);
                } else {
                    otherAnswers.push_back(answer.status);
                }
            }
        });
        // The database goes away once the server has answered reads and a submission, and the
        // load goes on until a read is answered after it is back. The limits are generous: a
        // loaded machine with two cores must pass.
        const auto waitFor = [](const auto& done) {
            // The steady clock keeps the limit right when the system time is changed. The
            // condition is asked once more at the end, so one met just at the limit still counts.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!done() && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            return done();
        };
        // Until the threads are joined the test uses EXPECT only. An ASSERT would leave the
        // function, and destroying a thread that is still joinable ends the whole process.
        EXPECT_TRUE(waitFor([&] {
            std::lock_guard lock(mutex);
            return reads > 0 && !acknowledged.empty();
        })) << "the server answered no read and no submission before the restart";
        EXPECT_EQ(cluster.Script("stop"), 0);
        // Keeps the database away long enough for requests to meet the outage.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(cluster.Script("start"), 0);
        // Taken after the start has returned, so going above it needs a read counted since then.
        const int restarted = reads;
        EXPECT_TRUE(waitFor([&] { return reads > restarted; })) << "the server never came back";
        stop = true;
        for (auto& thread : load) {
            thread.join();
        }
        // Requests caught by the restart may be answered 503 (retry) or lose their connection,
        // never anything else.
        for (const int status : otherAnswers) {
            EXPECT_TRUE(status == 503 || status == 0) << status;
        }
        // Without this the loop below would pass with nothing to check.
        ASSERT_FALSE(acknowledged.empty());
        for (const auto& run : acknowledged) {
            EXPECT_EQ(db->Query("SELECT state FROM runs WHERE id = '" + run + "'"), "verified")
                << run;
        }
        // A submission caught by the restart after it was queued is answered 503 yet verified
        // once the database is back (its retry is then answered 200): the player counts each
        // verified run once, and only runs that were acknowledged or caught.
        EXPECT_EQ(db->Query("SELECT verified_runs - (SELECT count(*) FROM runs WHERE state = "
                            "'verified') FROM players"),
                  "0");
        // An upper bound, since the other answers also include runs that never started: 40
        // acknowledged and 3 others allow at most 43 verified runs.
        EXPECT_LE(std::stoul(db->Query("SELECT count(*) FROM runs WHERE state = 'verified'")),
                  acknowledged.size() + otherAnswers.size());
        EXPECT_EQ(server.Get("/v1/boards/cs_lb_high_scores").status, 200);
    }
    // The server has ended with the block above, so nothing is connected to the database any more.
    // The drop needs the cluster, which is removed only when `cluster` is destroyed.
    db.reset();
}

} // namespace games::test
