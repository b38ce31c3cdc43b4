// Signing in to the online games service through the game's own account dialog, against the
// real server: a new account, a taken name, a wrong password, no connection, a server the CA
// did not sign, and the sign-out that forgets the token. The password never reaches a file of
// the data folder or the log.
#include "ServerHarness.h"

#include "engine/base/Log.h"
#include "engine/core/ScreenOverlay.h"
#include "engine/games/GamesCatalog.h"
#include "engine/games/OnlineGamesClient.h"
#include "engine/platform/Input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace games::test {
namespace {

namespace fs = std::filesystem;
using engine::GamesScreens;
using engine::InputKey;
using engine::OnlineGamesClient;
using Showing = GamesScreens::Showing;
using namespace std::chrono_literals;

constexpr const char* kCatalog = R"({"leaderboards": [
    {"constant": "leaderboard_high_scores", "id": "cs_lb_high_scores", "title": "High scores"}],
  "achievements": [
    {"constant": "achievement_just_getting_started", "id": "cs_ach_getting_started",
     "title": "Just getting started", "kind": "unlock"}]})";

constexpr const char* kPassword = "tr0ub4dor&3-horse";

class AccountDialogIT : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(CHROMA_TEST_OUTPUT_DIR) / "online-it" /
                  ("account-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        input_.SetScreenSize(1920, 1080);
        engine::Log::SetEcho(false);
        engine::Log::Take();
    }
    void TearDown() override {
        client_.reset();
        engine::Log::SetEcho(true);
    }

    OnlineGamesClient& Start(const std::string& url, fs::path ca = TlsFolder() / "ca.pem") {
        client_.reset();
        client_ = std::make_unique<OnlineGamesClient>(
            folder_, engine::GamesCatalog::Parse(kCatalog, "test catalog"),
            OnlineGamesClient::Server{url, std::move(ca)});
        client_->SetNameSource([] { return "Gil"; });
        return *client_;
    }
    GamesScreens& Screens() { return client_->Screens(); }

    // Frames until `done` holds (bounded).
    template <typename Done> bool Until(Done done) {
        for (int i = 0; i < 500; ++i) {
            client_->Settle(2s);
            client_->Deliver();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    void Frame() {
        input_.BeginFrame(1.0 / 60);
        engine::ScreenOverlay::RouteInput(input_, 1.0f / 60);
    }
    void Click(const GamesScreens::Box& box) {
        input_.MouseButton(true, box.CenterX(), box.CenterY());
        Frame();
        input_.MouseButton(false, box.CenterX(), box.CenterY());
        Frame();
    }
    void Key(InputKey key) {
        input_.Key(key, true);
        Frame();
        input_.Key(key, false);
        Frame();
    }
    // Types into a field after clearing it.
    void Fill(const GamesScreens::Box& field, const std::string& text) {
        Click(field);
        for (int i = 0; i < 40; ++i) {
            Key(InputKey::Backspace);
        }
        input_.Text(text);
        Frame();
    }
    // Fills the dialog and presses its button; the message it then shows, once answered.
    std::string Send(bool create, const std::string& name, const std::string& password) {
        Click(create ? GamesScreens::AccountCreateTab(1920, 1080)
                     : GamesScreens::AccountSignInTab(1920, 1080));
        Fill(GamesScreens::AccountNameField(1920, 1080), name);
        Fill(GamesScreens::AccountPasswordField(1920, 1080), password);
        Click(GamesScreens::AccountSubmit(1920, 1080));
        EXPECT_TRUE(Until([&] { return !Screens().AccountWaiting(); }));
        return Screens().AccountMessage();
    }

    fs::path folder_;
    engine::Input input_;
    std::unique_ptr<OnlineGamesClient> client_;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(AccountDialogIT, CreatesSignsInSaysWhatWentWrongAndForgetsTheTokenAtSignOut) {
    TestDatabase db;
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    server.SignedInPlayer("Taken");
    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port());
    OnlineGamesClient& client = Start(url);

    std::vector<bool> results;
    client.SignIn([&](bool success) { results.push_back(success); });
    ASSERT_TRUE(Until([&] { return Screens().Current() == Showing::Account; }));
    // The pilot name is the suggestion.
    EXPECT_EQ(Screens().AccountName(), "Gil");
    EXPECT_EQ(Send(true, "taken", kPassword),
              "That name is taken: choose another, or sign in if it is yours");
    EXPECT_EQ(Send(false, "Taken", "not the password"), "Wrong name or password");
    EXPECT_TRUE(results.empty());
    // A new account, then signed in to it: the dialog closes and the sign-in succeeds.
    Send(true, "Gil", kPassword);
    ASSERT_TRUE(Until([&] { return !results.empty(); }));
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(Screens().Current(), Showing::Nothing);
    EXPECT_EQ(client.AccountName(), "Gil");
    EXPECT_TRUE(client.IsSignedIn());

    // The token is kept, owner-only; the password is in no file and no log line.
    const fs::path session = folder_ / OnlineGamesClient::kSessionFile;
    struct stat info {};
    ASSERT_EQ(::stat(session.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(client.Settle(5s));
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(ReadAll(entry.path()).find(kPassword), std::string::npos) << entry.path();
        }
    }
    for (const auto& line : engine::Log::Take()) {
        EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
    }
    const std::string token = OnlineGamesClient::ReadSession(session)->token;
    EXPECT_EQ(server.Get("/v1/me", token).status, 200);

    // A new start is signed in from the kept token, without the dialog.
    Start(url);
    std::vector<bool> again;
    client_->SignIn([&](bool success) { again.push_back(success); });
    ASSERT_TRUE(Until([&] { return !again.empty(); }));
    EXPECT_EQ(again, (std::vector<bool>{true}));
    EXPECT_EQ(Screens().Current(), Showing::Nothing);

    // Signing out forgets the token here and on the server.
    Screens().onSignOut();
    EXPECT_FALSE(fs::exists(session));
    EXPECT_FALSE(client_->IsSignedIn());
    bool revoked = false;
    for (int i = 0; i < 100 && !revoked; ++i) {
        revoked = server.Get("/v1/me", token).status == 401;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(revoked);
}

TEST_F(AccountDialogIT, AnAccountMadeAfterCancelSignsInAndLeavesTheScreenOpenSince) {
    TestDatabase db;
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    OnlineGamesClient& client = Start("https://127.0.0.1:" + std::to_string(server.Port()));
    std::vector<bool> results;
    client.SignIn([&](bool success) { results.push_back(success); });
    ASSERT_TRUE(Until([&] { return Screens().Current() == Showing::Account; }));
    // Sent, then cancelled before the answer reaches the game; another screen opens meanwhile.
    Click(GamesScreens::AccountCreateTab(1920, 1080));
    Fill(GamesScreens::AccountPasswordField(1920, 1080), kPassword);
    Click(GamesScreens::AccountSubmit(1920, 1080));
    Click(GamesScreens::AccountCancel(1920, 1080));
    Screens().ShowAchievements({}, "Gil");
    ASSERT_TRUE(Until([&] { return client.IsSignedIn(); }));
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_EQ(Screens().Current(), Showing::Achievements);
    EXPECT_EQ(client.AccountName(), "Gil");
}

TEST_F(AccountDialogIT, AServerWhoseCertificateTheCaDidNotSignIsNotTrusted) {
    TestDatabase db;
    ServerProcess server(db, {"--game", CHROMA_GAME_BINARY});
    ASSERT_TRUE(server.Running());
    // A CA of its own, which never signed the server's certificate.
    const fs::path ca = folder_ / "other-ca.pem";
    ASSERT_EQ(MakeOtherCa(folder_), 0);
    Start("https://127.0.0.1:" + std::to_string(server.Port()), ca);
    client_->SignIn(nullptr);
    ASSERT_TRUE(Until([&] { return Screens().Current() == Showing::Account; }));
    EXPECT_EQ(Send(true, "Gil", kPassword),
              "The games server's certificate is not trusted; no connection");
    EXPECT_EQ(server.LogText().find("/v1/accounts"), std::string::npos);
}

TEST_F(AccountDialogIT, NoConnectionIsSaidAndCancelFailsTheSignIn) {
    // A port nothing listens on.
    Start("https://127.0.0.1:1");
    std::vector<bool> results;
    client_->SignIn([&](bool success) { results.push_back(success); });
    ASSERT_TRUE(Until([&] { return Screens().Current() == Showing::Account; }));
    EXPECT_EQ(Send(false, "Gil", kPassword), "No connection to the games server; try again later");
    Click(GamesScreens::AccountCancel(1920, 1080));
    ASSERT_TRUE(Until([&] { return !results.empty(); }));
    EXPECT_EQ(results, (std::vector<bool>{false}));
    EXPECT_FALSE(fs::exists(folder_ / OnlineGamesClient::kSessionFile));
}

TEST_F(AccountDialogIT, AGameThatEndsBeforeItsNextFrameStillSaysWhyItPlayedOffline) {
    // Signed in to a port nothing listens on; the client closes before any frame delivered
    // its news, as a short headless run's does.
    ASSERT_TRUE(OnlineGamesClient::WriteSession(folder_ / OnlineGamesClient::kSessionFile,
                                                {"https://127.0.0.1:1", "Gil", "token"}));
    Start("https://127.0.0.1:1");
    client_.reset();
    EXPECT_TRUE(engine::Log::Contains("Games: cannot reach https://127.0.0.1:1"));
}

} // namespace
} // namespace games::test
