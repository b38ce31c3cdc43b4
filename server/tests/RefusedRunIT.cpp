// A run the games server refuses stays on this machine, not verified: the refusal is kept in
// games.db across starts, and the player is told once for each reason, by a notice. A sign-in
// the server no longer takes signs the player out and keeps what waits in the outbox.
#include "ServerHarness.h"

#include "engine/base/Log.h"
#include "engine/games/GamesCatalog.h"
#include "engine/games/GamesStore.h"
#include "engine/games/OnlineGamesClient.h"

#include <gtest/gtest.h>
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

} // namespace
} // namespace games::test
