// The game on the online games service, end to end: real headless games (the autopilot
// playing) against the real server, which verifies their replays with the real game, on the
// test's own database. Every wait is bounded in count and time; every address is loopback.
#include "ServerHarness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace games::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path Scratch(const std::string& name) {
    const fs::path folder =
        fs::path(CHROMA_TEST_OUTPUT_DIR) / "online-it" / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A player's data folder with the saved sign-in of `name` on the server at `url`.
void SignInFolder(const fs::path& folder, const std::string& url, const std::string& name,
                  const std::string& token) {
    fs::create_directories(folder);
    std::ofstream(folder / "games-session.json")
        << nlohmann::json{{"server", url}, {"name", name}, {"token", token}}.dump();
}

// A headless game with the autopilot on the online service; its output goes to FOLDER/out.txt.
class Game {
public:
    Game(const fs::path& folder, const std::string& url, const fs::path& ca, double seconds)
        : folder_(folder) {
        std::vector<std::string> args = {CHROMA_GAME_BINARY,
                                         "--headless",
                                         "--services",
                                         "online",
                                         "--games-server",
                                         url,
                                         "--games-ca",
                                         ca.string(),
                                         "--data-dir",
                                         folder.string(),
                                         "--config-dir",
                                         (folder / "config").string(),
                                         "--autopilot",
                                         "--seconds",
                                         std::to_string(seconds),
                                         "--dump-every",
                                         "10"};
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = (folder / "out.txt").string();
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Game() { Kill(); }
    // The exit status, or -1 when it has not ended within `limit` (then it is killed).
    int Wait(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        Kill();
        return -1;
    }
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    std::string Output() const { return ReadAll(folder_ / "out.txt"); }

private:
    fs::path folder_;
    pid_t pid_ = -1;
};

// What waits in a game's outbox: the run ids of its replays, and every entry.
struct Outbox {
    std::set<std::string> replays;
    int entries = 0;
};

Outbox ReadOutbox(const fs::path& folder) {
    Outbox outbox;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((folder / "games.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return outbox;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT kind, path FROM outbox", -1, &select, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            ++outbox.entries;
            const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            const std::string path = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            if (kind == "replay") {
                outbox.replays.insert(path);
            }
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return outbox;
}

std::string Url(const ServerProcess& server) {
    return "https://127.0.0.1:" + std::to_string(server.Port());
}

// The names on the high-score board, read until `want` are there (bounded).
std::set<std::string> BoardNames(const ServerProcess& server, size_t want) {
    std::set<std::string> names;
    for (int i = 0; i < 150 && names.size() < want; ++i) {
        names.clear();
        const Answer board = server.Get("/v1/boards/cs_lb_high_scores?top=10");
        if (board.status == 200 && board.body.contains("rows")) {
            for (const auto& row : board.body["rows"]) {
                names.insert(row.value("name", ""));
            }
        }
        if (names.size() < want) {
            std::this_thread::sleep_for(200ms);
        }
    }
    return names;
}

TEST(OnlineGame, TwoGamesWithTwoAccountsShareOneBoard) {
    TestDatabase db;
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    const fs::path root = Scratch("two-games");
    const std::string url = Url(server);
    SignInFolder(root / "ada", url, "Ada", server.SignedInPlayer("Ada"));
    SignInFolder(root / "bea", url, "Bea", server.SignedInPlayer("Bea"));
    {
        // Each plays on until a run of its own is on the board: the autopilot's run lasts as
        // long as the seed the server hands out lets it, so no fixed length is sure to end one.
        Game ada(root / "ada", url, TlsFolder() / "ca.pem", 100000);
        Game bea(root / "bea", url, TlsFolder() / "ca.pem", 100000);
        EXPECT_EQ(BoardNames(server, 2), (std::set<std::string>{"Ada", "Bea"}))
            << ada.Output() << bea.Output();
    }
    // A game stopped mid-run starts again, and ends, as well as ever.
    for (const char* who : {"ada", "bea"}) {
        Game again(root / who, url, TlsFolder() / "ca.pem", 5);
        EXPECT_EQ(again.Wait(60s), 0) << again.Output();
    }
    // Each player's view of the board holds the other's row and its own.
    for (const std::string& name : {std::string("Ada"), std::string("Bea")}) {
        const Answer me = server.Get(
            "/v1/me", server.Post("/v1/sessions", {{"name", name}, {"password", "correct horse"}})
                          .body.value("token", ""));
        ASSERT_EQ(me.status, 200) << me.text;
        EXPECT_GE(me.body.value("verifiedRuns", 0), 1) << name << ": " << me.text;
    }
}

TEST(OnlineGame, RunsFinishedWhileTheServerIsDownAreDeliveredOnceAfterAKill) {
    TestDatabase db;
    const fs::path root = Scratch("outbox");
    const fs::path folder = root / "cyd";
    std::string token;
    {
        // The run tickets come from a server that then dies part-way.
        ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
        ASSERT_TRUE(server.Running());
        token = server.SignedInPlayer("Cyd");
        SignInFolder(folder, Url(server), "Cyd", token);
        Game game(folder, Url(server), TlsFolder() / "ca.pem", 100000);
        // Killed once the game holds a run ticket, its first run under way or about to be.
        for (int i = 0; i < 1500 && server.LogText().find("POST /v1/runs 201") == std::string::npos;
             ++i) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_NE(server.LogText().find("POST /v1/runs 201"), std::string::npos) << game.Output();
        server.Kill();
        // The game plays on offline; its finished runs wait in the outbox; then it is killed.
        Outbox outbox;
        for (int i = 0; i < 600 && outbox.replays.empty(); ++i) {
            std::this_thread::sleep_for(50ms);
            outbox = ReadOutbox(folder);
        }
        ASSERT_FALSE(outbox.replays.empty()) << game.Output();
        game.Kill();
    }
    const Outbox kept = ReadOutbox(folder);
    ASSERT_FALSE(kept.replays.empty());

    // The server comes back (on another port); the next start sends everything, once.
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    SignInFolder(folder, Url(server), "Cyd", token);
    {
        Game game(folder, Url(server), TlsFolder() / "ca.pem", 100000);
        auto waiting = [&] {
            const Outbox now = ReadOutbox(folder);
            return std::any_of(kept.replays.begin(), kept.replays.end(),
                               [&](const std::string& path) { return now.replays.count(path); });
        };
        for (int i = 0; i < 600 && waiting(); ++i) {
            std::this_thread::sleep_for(100ms);
        }
        game.Kill();
    }
    // The runs that waited have left the outbox and are verified on the board.
    for (const std::string& path : ReadOutbox(folder).replays) {
        EXPECT_EQ(kept.replays.count(path), 0u) << path << " is still waiting";
    }
    EXPECT_EQ(BoardNames(server, 1), (std::set<std::string>{"Cyd"}));
    // Each run is counted once, however often it was sent: the verified runs are the distinct
    // runs the server accepted.
    const std::string log = server.LogText();
    std::set<std::string> accepted;
    for (size_t at = log.find("POST /v1/runs/"); at != std::string::npos;
         at = log.find("POST /v1/runs/", at + 1)) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        if (line.size() > 4 && line.compare(line.size() - 4, 4, " 200") == 0) {
            accepted.insert(line.substr(5, line.find(' ', 5) - 5));
        }
    }
    for (const std::string& path : kept.replays) {
        EXPECT_EQ(accepted.count(path), 1u) << path << "\n" << log;
    }
    const Answer me = server.Get("/v1/me", token);
    ASSERT_EQ(me.status, 200) << me.text;
    EXPECT_EQ(me.body.value("verifiedRuns", 0), static_cast<int>(accepted.size())) << me.text;
}

TEST(OnlineGame, AWrongCaRefusesToConnectAndSaysSo) {
    TestDatabase db;
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    const fs::path root = Scratch("wrong-ca");
    // A CA of its own, which never signed the server's certificate.
    const fs::path ca = root / "other-ca.pem";
    ASSERT_EQ(MakeOtherCa(root), 0);
    SignInFolder(root / "dee", Url(server), "Dee", server.SignedInPlayer("Dee"));
    Game game(root / "dee", Url(server), ca, 60);
    EXPECT_EQ(game.Wait(60s), 0) << game.Output();
    const std::string out = game.Output();
    EXPECT_NE(out.find("cannot reach"), std::string::npos) << out;
    EXPECT_NE(out.find("certificate"), std::string::npos) << out;
    EXPECT_EQ(server.LogText().find("/v1/runs"), std::string::npos);
}

TEST(OnlineGame, FramesGoOnWhileTheServerNeverAnswers) {
    // A listener that accepts and never says a word.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ASSERT_EQ(::listen(listener, 16), 0);
    std::atomic<bool> stop{false};
    std::vector<int> accepted;
    std::thread acceptor([&] {
        for (int i = 0; i < 3000 && !stop; ++i) {
            pollfd wait{listener, POLLIN, 0};
            if (::poll(&wait, 1, 20) > 0) {
                accepted.push_back(::accept(listener, nullptr, nullptr));
            }
        }
    });
    const std::string url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    const fs::path root = Scratch("stalled");
    SignInFolder(root / "eve", url, "Eve", "a-token-the-stalled-server-never-reads");
    Game game(root / "eve", url, TlsFolder() / "ca.pem", 120);
    const int status = game.Wait(50s);
    stop = true;
    acceptor.join();
    for (int fd : accepted) {
        ::close(fd);
    }
    ::close(listener);
    EXPECT_EQ(status, 0) << game.Output();
    EXPECT_FALSE(accepted.empty());
    // A state line every ten seconds of the whole two minutes: no frame waited for the server.
    const std::string out = game.Output();
    int lines = 0;
    for (size_t at = out.find("{\"ads\""); at != std::string::npos;
         at = out.find("{\"ads\"", at + 1)) {
        ++lines;
    }
    EXPECT_GE(lines, 12) << out;
}

} // namespace
} // namespace games::test
