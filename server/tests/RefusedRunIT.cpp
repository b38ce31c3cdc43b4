// A run the games server refuses stays on this machine, not verified: the refusal is kept in
// games.db across starts, and the player is told once for each reason, by a notice. A sign-in
// the server no longer takes signs the player out and keeps what waits in the outbox. A run the
// server queues for its verifier is asked about until it is verified or refused, across starts.
#include "ServerHarness.h"

#include "engine/base/Log.h"
#include "engine/games/GamesCatalog.h"
#include "engine/games/GamesStore.h"
#include "engine/games/OnlineGamesClient.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace games::test {
namespace {

namespace fs = std::filesystem;
using engine::OnlineGamesClient;
using namespace std::chrono_literals;

constexpr const char* kCatalog = R"({"leaderboards": [
    {"constant": "leaderboard_high_scores", "id": "cs_lb_high_scores", "title": "High scores"}],
  "achievements": []})";

// Polls `done` every 10 ms until it holds or `limit` has passed; whether it holds. The limits
// given are generous: a loaded machine with two cores must pass.
template <typename Done> bool WaitFor(Done done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(RefusedRunIT, ARefusedRunIsKeptNotVerifiedAndSaidOnceForEachReason) {
    TestDatabase db;
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port());
    const fs::path folder =
        fs::path(CHROMA_TEST_OUTPUT_DIR) / "online-it" / ("refused-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(OnlineGamesClient::WriteSession(folder / OnlineGamesClient::kSessionFile,
                                                {url, "Hal", server.SignedInPlayer("Hal")}));
    engine::Log::SetEcho(false);
    auto start = [&] {
        return std::make_unique<OnlineGamesClient>(
            folder, engine::GamesCatalog::Parse(kCatalog, "test catalog"),
            OnlineGamesClient::Server{url, TlsFolder() / "ca.pem"});
    };
    auto client = start();
    // Two runs the server never issued, and a damaged replay of one it did.
    const auto ticket = server.Post(
        "/v1/runs", nlohmann::json::object(),
        OnlineGamesClient::ReadSession(folder / OnlineGamesClient::kSessionFile)->token);
    ASSERT_EQ(ticket.status, 201) << ticket.text;
    const std::string issued = ticket.body.value("run", "");
    client->SubmitRun("not-a-run-1", {1, 2, 3});
    client->SubmitRun("not-a-run-2", {1, 2, 3});
    client->SubmitRun(issued, {1, 2, 3});
    EXPECT_TRUE(client->WaitSent(30s));
    client->Deliver();
    const auto standings = client->RunStandings();
    for (const std::string& run :
         {std::string("not-a-run-1"), std::string("not-a-run-2"), issued}) {
        EXPECT_TRUE(client->RunNotVerified(run)) << run;
        EXPECT_EQ(standings.count(run), 1u) << run;
    }
    EXPECT_TRUE(client->RunNotVerified(""));
    EXPECT_FALSE(client->RunNotVerified("never-sent"));
    // One notice for the runs the server does not know, one for the damaged replay.
    const auto notices = client->Screens().NoticesInFull();
    ASSERT_EQ(notices.size(), 2u);
    for (const auto& notice : notices) {
        EXPECT_EQ(notice.heading, "Run not verified");
        EXPECT_FALSE(notice.text.empty());
    }
    // The next start still knows.
    client = start();
    EXPECT_TRUE(WaitFor([&] { return !client->RunStandings().empty(); }, 30s));
    EXPECT_TRUE(client->RunNotVerified(issued));
    EXPECT_TRUE(client->Screens().NoticesInFull().empty());
    client.reset();
    engine::Log::SetEcho(true);
}

TEST(RefusedRunIT, ATokenTheServerNoLongerTakesSignsOutAndKeepsWhatWaits) {
    TestDatabase db;
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port());
    const fs::path folder =
        fs::path(CHROMA_TEST_OUTPUT_DIR) / "online-it" / ("revoked-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const fs::path session = folder / OnlineGamesClient::kSessionFile;
    const std::string token = server.SignedInPlayer("Ida");
    ASSERT_TRUE(OnlineGamesClient::WriteSession(session, {url, "Ida", token}));
    engine::Log::SetEcho(false);
    auto start = [&] {
        return std::make_unique<OnlineGamesClient>(
            folder, engine::GamesCatalog::Parse(kCatalog, "test catalog"),
            OnlineGamesClient::Server{url, TlsFolder() / "ca.pem"});
    };
    // A run waits in the outbox of a sign-in that was signed out elsewhere since.
    ASSERT_TRUE(engine::GamesStore::Open(folder / "games.db")
                    ->OutboxAdd({0, "replay", "/v1/runs/run-of-a-revoked-sign-in/replay",
                                 "request-1", "replay bytes", 0},
                                OnlineGamesClient::kOutboxLimitBytes, nullptr));
    ASSERT_EQ(server.Delete("/v1/sessions/current", token).status, 204);
    auto client = start();
    // The sign-out ends with its notice: the account is forgotten and the session file removed
    // before the notice is handed to the frame's thread.
    EXPECT_TRUE(WaitFor(
        [&] {
            client->Deliver();
            return !client->Screens().Notices().empty();
        },
        30s));
    EXPECT_TRUE(client->AccountName().empty());
    EXPECT_FALSE(fs::exists(session));
    ASSERT_TRUE(client->Settle(30s));
    client->Deliver();
    EXPECT_FALSE(client->IsSignedIn());
    ASSERT_EQ(client->Screens().Notices().size(), 1u);
    EXPECT_EQ(client->Screens().Notices().front(), "Signed out: sign in again");
    // The entry waits for the next sign-in, which sends it.
    EXPECT_EQ(engine::GamesStore::Open(folder / "games.db")->OutboxCount(), 1);
    client.reset();
    const auto again =
        server.Post("/v1/sessions", {{"name", "Ida"}, {"password", "correct horse"}});
    ASSERT_TRUE(
        OnlineGamesClient::WriteSession(session, {url, "Ida", again.body.value("token", "")}));
    client = start();
    EXPECT_TRUE(client->WaitSent(30s));
    EXPECT_EQ(engine::GamesStore::Open(folder / "games.db")->OutboxCount(), 0);
    client.reset();
    engine::Log::SetEcho(true);
}

std::string ReasonOf(const fs::path& database, const std::string& run) {
    sqlite3* db = nullptr;
    std::string reason;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT reason FROM runs WHERE run = ?1", -1, &select, nullptr);
        sqlite3_bind_text(select, 1, run.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(select) == SQLITE_ROW) {
            reason = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return reason;
}

TEST(RefusedRunIT, AQueuedRunIsAskedAboutUntilItsVerdictEvenAfterARestart) {
    TestDatabase db;
    // The server answers every submission "queued" and verifies it later.
    ServerProcess server(db, {"--submit-wait", "0", "--verifiers", "2"});
    ASSERT_TRUE(server.Running());
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port());
    const fs::path folder =
        fs::path(CHROMA_TEST_OUTPUT_DIR) / "online-it" / ("queued-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string token = server.SignedInPlayer("Kit");
    ASSERT_TRUE(OnlineGamesClient::WriteSession(folder / OnlineGamesClient::kSessionFile,
                                                {url, "Kit", token}));
    engine::Log::SetEcho(false);
    auto start = [&] {
        return std::make_unique<OnlineGamesClient>(
            folder, engine::GamesCatalog::Parse(kCatalog, "test catalog"),
            OnlineGamesClient::Server{url, TlsFolder() / "ca.pem"});
    };
    auto issue = [&] {
        const auto ticket = server.Post("/v1/runs", nlohmann::json::object(), token);
        EXPECT_EQ(ticket.status, 201) << ticket.text;
        return std::make_pair(ticket.body.value("run", ""), ticket.body.value("seed", 0ll));
    };
    const auto goodRun = issue();
    const std::string good = goodRun.first;
    const std::string bad = issue().first;
    // Each check stops for a few seconds, so both verdicts come after the game restarted.
    const fs::path pause = fs::temp_directory_path() / ("chroma-queued-" + db.Name());
    fs::remove(pause.string() + "-good");
    fs::remove(pause.string() + "-bad");
    const nlohmann::json fresh = nlohmann::json::object();
    const nlohmann::json ended = {
        {"GameSaveLoad.GamesPlayed", 1}, {"GameSaveLoad.LifeTimeCoinsL", 150},
        {"GameSaveLoad.RedBallsL", 40},  {"GameSaveLoad.MaxLevel", 3},
        {"GameSaveLoad.Gem", 2},         {"GameSaveLoad.PlayerName", "Kit"}};
    const std::string goodReplay = FakeReplay({{"result", "match"},
                                               {"message", "the replay matches"},
                                               {"version", 1},
                                               {"build", "00ff00ff00ff00ff"},
                                               {"scene", "Level01"},
                                               {"seed", goodRun.second},
                                               {"run", good},
                                               {"frames", 6000},
                                               {"seconds", 100.0},
                                               {"score", 12000},
                                               {"hash", "0123456789abcdef"},
                                               {"start", fresh},
                                               {"final", ended},
                                               {"pause", pause.string() + "-good"}});
    const std::string badReplay = FakeReplay({{"result", "diverged"},
                                              {"message", "the replay went another way"},
                                              {"pause", pause.string() + "-bad"}});
    auto client = start();
    client->SubmitRun(good, {goodReplay.begin(), goodReplay.end()});
    client->SubmitRun(bad, {badReplay.begin(), badReplay.end()});
    ASSERT_TRUE(client->WaitSent(30s));
    client.reset();
    auto standings = engine::GamesStore::Open(folder / "games.db")->RunStandings();
    EXPECT_EQ(standings[good], "queued");
    EXPECT_EQ(standings[bad], "queued");
    // And one the server never issued, queued by an earlier start.
    const std::string unknown = "0123456789abcdef0123456789abcdef";
    ASSERT_TRUE(
        engine::GamesStore::Open(folder / "games.db")->SetRunStanding(unknown, "queued", "", 0));

    client = start();
    auto settled = [&] {
        for (const std::string& run : {good, bad, unknown}) {
            const auto found = standings.find(run);
            if (found == standings.end() || found->second == "queued") {
                return false;
            }
        }
        return true;
    };
    for (int i = 0; i < 600 && !settled(); ++i) {
        std::this_thread::sleep_for(50ms);
        standings = client->RunStandings();
    }
    client->Settle(5s);
    client->Deliver();
    EXPECT_EQ(standings[good], "verified");
    EXPECT_FALSE(client->RunNotVerified(good));
    EXPECT_TRUE(client->RunNotVerified(bad));
    EXPECT_TRUE(client->RunNotVerified(unknown));
    EXPECT_EQ(ReasonOf(folder / "games.db", unknown).rfind("no-such-run", 0), 0u)
        << ReasonOf(folder / "games.db", unknown);
    // Told once for each reason, as a refusal on submission is.
    const auto notices = client->Screens().NoticesInFull();
    ASSERT_EQ(notices.size(), 2u);
    for (const auto& notice : notices) {
        EXPECT_EQ(notice.heading, "Run not verified");
    }
    EXPECT_NE(notices[0].text, notices[1].text);
    EXPECT_TRUE(notices[0].text == "The replay does not play to the end it claims" ||
                notices[1].text == "The replay does not play to the end it claims");
    client.reset();
    // The verdicts are kept for the next start.
    standings = engine::GamesStore::Open(folder / "games.db")->RunStandings();
    EXPECT_EQ(standings[good], "verified");
    EXPECT_EQ(standings[bad], "refused");
    fs::remove(pause.string() + "-good");
    fs::remove(pause.string() + "-bad");
    engine::Log::SetEcho(true);
}

} // namespace
} // namespace games::test
