// The leaderboards screen of the online service on the real server: the top ten, then the rows
// around the player's own when it is further down, with the time of the answer; and the last
// answer with an "offline" line once the server is gone.
#include "ServerHarness.h"

#include "engine/base/Log.h"
#include "engine/games/GamesCatalog.h"
#include "engine/games/OnlineGamesClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace games::test {
namespace {

namespace fs = std::filesystem;
using engine::GamesScreens;
using engine::OnlineGamesClient;
using namespace std::chrono_literals;

constexpr const char* kCatalog = R"({"leaderboards": [
    {"constant": "leaderboard_high_scores", "id": "cs_lb_high_scores", "title": "High scores"}],
  "achievements": []})";

// Opens the leaderboards screen and waits (bounded) for it.
bool ShowBoards(OnlineGamesClient& client) {
    client.Screens().Close();
    client.ShowLeaderboards();
    for (int i = 0; i < 500; ++i) {
        client.Deliver();
        if (client.Screens().Current() == GamesScreens::Showing::Leaderboards) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::vector<int32_t> Ranks(const std::vector<GamesScreens::BoardRow>& rows) {
    std::vector<int32_t> ranks;
    for (const auto& row : rows) {
        ranks.push_back(row.rank);
    }
    return ranks;
}

TEST(SharedBoardsIT, TheScreenShowsTheTopTenAndTheRowsAroundThePlayer) {
    TestDatabase db;
    auto server =
        std::make_unique<ServerProcess>(db, std::vector<std::string>{"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server->Running());
    const std::string url = "https://127.0.0.1:" + std::to_string(server->Port());
    // Fifteen players with verified scores; the one who looks is thirteenth, then eleventh.
    std::string token;
    for (int i = 1; i <= 15; ++i) {
        const std::string name = "Pilot" + std::to_string(i);
        const std::string signedIn = server->SignedInPlayer(name);
        if (i == 13) {
            token = signedIn;
        }
        db.Query("UPDATE players SET verified_runs = 1, high_score = " +
                 std::to_string(10000 - 100 * i) + " WHERE name = '" + name + "'");
    }
    const fs::path folder =
        fs::path(CHROMA_TEST_OUTPUT_DIR) / "online-it" / ("boards-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    ASSERT_TRUE(OnlineGamesClient::WriteSession(folder / OnlineGamesClient::kSessionFile,
                                                {url, "Pilot13", token}));
    engine::Log::SetEcho(false);
    OnlineGamesClient client(folder, engine::GamesCatalog::Parse(kCatalog, "test catalog"),
                             {url, TlsFolder() / "ca.pem"});

    ASSERT_TRUE(ShowBoards(client));
    ASSERT_EQ(client.Screens().Boards().size(), 1u);
    GamesScreens::BoardView board = client.Screens().Boards()[0];
    EXPECT_EQ(Ranks(board.rows), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Ranks(board.around), (std::vector<int32_t>{12, 13, 14}));
    ASSERT_EQ(board.around.size(), 3u);
    EXPECT_TRUE(board.around[1].mine);
    EXPECT_EQ(board.around[1].value, "8,700");
    EXPECT_FALSE(board.around[0].mine || board.around[2].mine);
    EXPECT_EQ(client.Screens().Status().rfind("Updated ", 0), 0u) << client.Screens().Status();

    // Eleventh: the rows around it follow on from the top ten, none of them twice.
    db.Query("UPDATE players SET high_score = 8950 WHERE name = 'Pilot13'");
    ASSERT_TRUE(ShowBoards(client));
    board = client.Screens().Boards()[0];
    EXPECT_EQ(Ranks(board.around), (std::vector<int32_t>{11, 12}));
    EXPECT_TRUE(board.around[0].mine);

    // Once the server is gone the screen shows the last answer, saying so.
    server.reset();
    ASSERT_TRUE(ShowBoards(client));
    EXPECT_EQ(Ranks(client.Screens().Boards()[0].around), (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(client.Screens().Status().rfind("offline - last updated ", 0), 0u)
        << client.Screens().Status();
    engine::Log::SetEcho(true);
}

} // namespace
} // namespace games::test
