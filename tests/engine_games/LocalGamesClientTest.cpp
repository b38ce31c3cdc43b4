// The local games service end to end on a temporary database: the sign-in dialog answered with
// keys and clicks, the remembered sign-in and the sign-out, reports that need a signed-in player,
// best scores, clamped increments and single unlocks with their notice, score pages with ranks
// and separators, the screens that take the input while they are up, and a database held by
// another program, at the start or in play, that holds no call and loses no report.

#include "engine/games/LocalGamesClient.h"
#include "engine/base/Log.h"
#include "engine/core/ScreenOverlay.h"
#include "engine/games/GamesScreens.h"
#include "engine/games/GamesStore.h"
#include "engine/platform/Input.h"
#include "engine/render/NumberFormat.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using engine::GamesScreens;
using engine::LocalGamesClient;
using Showing = GamesScreens::Showing;

constexpr const char* kCatalog = R"({"leaderboards": [
    {"constant": "leaderboard_high_scores", "id": "lb_high", "title": "High scores"},
    {"constant": "leaderboard_total_games_played", "id": "lb_games", "title": "Games"}],
  "achievements": [
    {"constant": "achievement_just_getting_started", "id": "a_first", "title": "First",
     "kind": "unlock"},
    {"constant": "achievement_play_10_games", "id": "a_ten", "title": "Ten", "kind": "increment",
     "steps": 10}]})";

// Another program holding games.db with a write transaction open, until Release.
class Holder {
public:
    explicit Holder(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~Holder() { Release(); }
    void Release() {
        if (db_) {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

private:
    sqlite3* db_ = nullptr;
};

// A short, bounded look at the store's thread: while another program holds the database its
// work cannot end, so this only ever returns false then.
constexpr std::chrono::milliseconds kGlance{300};

class LocalGamesClientTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "chroma-local-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        engine::Log::SetEcho(false);
        engine::Log::Take();
        input_.SetScreenSize(1920, 1080);
    }
    void TearDown() override {
        client_.reset();
        engine::Log::SetEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A fresh start of the game: a new client on the same database.
    LocalGamesClient& Start(const std::string& name = "Ace") {
        client_.reset();
        client_ = std::make_unique<LocalGamesClient>(
            dir_ / "games.db", engine::GamesCatalog::Parse(kCatalog, "test catalog"));
        client_->SetNameSource([name] { return name; });
        Deliver();
        return *client_;
    }
    LocalGamesClient& client() { return *client_; }

    // A frame's delayed-call phase once the store's thread has done what it was asked.
    void Deliver() {
        EXPECT_TRUE(client().Settle(std::chrono::seconds(10)));
        client().Deliver();
    }

    // One frame of input reaching the overlays.
    bool Frame() {
        input_.BeginFrame(1.0 / 60);
        return engine::ScreenOverlay::RouteInput(input_, 1.0f / 60);
    }
    void PressKey(engine::InputKey key) {
        input_.Key(key, true);
        Frame();
        input_.Key(key, false);
        Frame();
    }
    void Click(const GamesScreens::Box& box) {
        input_.MouseButton(true, box.CenterX(), box.CenterY());
        Frame();
        input_.MouseButton(false, box.CenterX(), box.CenterY());
        Frame();
    }

    // Signs in through the dialog; the result as the game's handler sees it.
    std::optional<bool> SignIn(engine::InputKey answer = engine::InputKey::Enter) {
        std::optional<bool> result;
        client().SignIn([&](bool success) { result = success; });
        Deliver();
        if (client().Screens().Current() == Showing::Dialog) {
            EXPECT_FALSE(result) << "no answer before the player answers";
            PressKey(answer);
        }
        Deliver();
        return result;
    }

    std::filesystem::path dir_;
    engine::Input input_;
    std::unique_ptr<LocalGamesClient> client_;
};

TEST_F(LocalGamesClientTest, TheDialogSignsInOnceUntilThePlayerSignsOut) {
    Start();
    EXPECT_FALSE(client().IsSignedIn());
    EXPECT_EQ(SignIn(engine::InputKey::Escape), false); // cancel is a failed sign-in
    EXPECT_FALSE(client().IsSignedIn());
    EXPECT_EQ(SignIn(), true);
    EXPECT_TRUE(client().IsSignedIn());

    Start(); // the next start: signed in without the dialog
    EXPECT_TRUE(client().IsSignedIn());
    EXPECT_EQ(SignIn(), true);
    EXPECT_EQ(client().Screens().Current(), Showing::Nothing);

    client().ShowAchievements();
    Deliver();
    ASSERT_EQ(client().Screens().Current(), Showing::Achievements);
    Click(GamesScreens::SignOutButton(1920, 1080));
    EXPECT_EQ(client().Screens().Current(), Showing::Nothing);
    EXPECT_FALSE(client().IsSignedIn());

    Start();
    EXPECT_FALSE(client().IsSignedIn());
    client().SignIn(nullptr);
    Deliver();
    EXPECT_EQ(client().Screens().Current(), Showing::Dialog);
    Click(GamesScreens::DialogSignIn(1920, 1080));
    Deliver();
    EXPECT_TRUE(client().IsSignedIn());
}

TEST_F(LocalGamesClientTest, TheKeysAndThePadWorkTheDialogAndTheScreensThroughTheRing) {
    using engine::GamepadButton;
    using engine::InputKey;
    Start();
    std::optional<bool> answer;
    client().SignIn([&](bool success) { answer = success; });
    Deliver();
    ASSERT_EQ(client().Screens().Current(), Showing::Dialog);
    // The first Right only shows the ring on "Sign in"; the next moves it to "Cancel", and
    // Space presses that. The keys' finger, held by Space, presses nothing on its own.
    PressKey(InputKey::Right);
    PressKey(InputKey::Right);
    PressKey(InputKey::Space);
    Deliver();
    EXPECT_EQ(answer, false);

    client().SignIn(nullptr);
    Deliver();
    auto pad = [&](GamepadButton b) {
        input_.PadButton(b, true);
        Frame();
        input_.PadButton(b, false);
        Frame();
    };
    pad(GamepadButton::A); // shows the ring on "Sign in"
    EXPECT_EQ(client().Screens().Current(), Showing::Dialog);
    pad(GamepadButton::A);
    Deliver();
    EXPECT_TRUE(client().IsSignedIn());

    client().ShowAchievements();
    Deliver();
    pad(GamepadButton::B); // Back closes, ring or not
    EXPECT_EQ(client().Screens().Current(), Showing::Nothing);
    client().ShowAchievements();
    Deliver();
    pad(GamepadButton::DpadDown); // ring on "Close" (top right), then down to "Sign out"
    pad(GamepadButton::DpadDown);
    pad(GamepadButton::A);
    Deliver();
    EXPECT_FALSE(client().IsSignedIn());
}

TEST_F(LocalGamesClientTest, ReportsKeepTheBestScoreClampStepsAndUnlockOnceWithOneNotice) {
    Start();
    std::vector<bool> results;
    auto note = [&](bool ok) { results.push_back(ok); };
    client().ReportScore(500, "lb_high", note); // nobody signed in: fails, keeps nothing
    client().IncrementAchievement("a_ten", 3, note);
    Deliver();
    EXPECT_EQ(results, (std::vector<bool>{false, false}));

    ASSERT_EQ(SignIn(), true);
    results.clear();
    client().ReportScore(1'234'567, "lb_high", note);
    client().ReportScore(300, "lb_high", note);
    client().IncrementAchievement("a_ten", 4, note);
    client().IncrementAchievement("a_ten", 40, note); // clamps at 10 and unlocks
    client().IncrementAchievement("a_ten", 1, note);  // already unlocked: nothing changes
    client().ReportProgress("a_first", 100, note);
    client().ReportProgress("a_first", 100, note);
    client().ReportScore(1, "lb_unknown", note); // not one of the service's boards
    Deliver();
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, true, true, true, false}));
    EXPECT_EQ(client().Screens().Notices(), (std::deque<std::string>{"Ten", "First"}));

    std::optional<engine::ScorePage> page;
    client().LoadScores("lb_high", engine::ScoreStart::TopScores, 10,
                        engine::ScoreCollection::Public, engine::ScoreTimeSpan::AllTime,
                        [&](const engine::ScorePage& p) { page = p; });
    EXPECT_TRUE(client().Settle(std::chrono::seconds(10)));
    EXPECT_FALSE(page) << "results arrive in the delayed-call phase";
    client().Deliver();
    ASSERT_TRUE(page && page->valid && page->player);
    EXPECT_EQ(page->player->rank, 1);
    EXPECT_EQ(page->player->userId, "Ace");
    EXPECT_EQ(page->player->value, 1'234'567);
    EXPECT_EQ(page->player->formattedValue, engine::NumberFormat::Thousands(1'234'567));
    EXPECT_NE(page->player->formattedValue, "1234567");

    // The notices leave one after the other.
    for (int i = 0; i < 60 * 3 + 2; ++i) {
        Frame();
    }
    EXPECT_EQ(client().Screens().Notices(), (std::deque<std::string>{"First"}));
}

TEST(GamesScreensTest, ProgressIsShownInTheTitlesCountNotInSteps) {
    struct Case {
        int32_t steps, total;
        int64_t goal;
        const char* shown;
    };
    for (const Case& c :
         {Case{0, 10'000, 50'000, "0/50,000"}, Case{501, 10'000, 50'000, "2,505/50,000"},
          Case{1'000, 1'000, 10'000'000, "10,000,000/10,000,000"}, Case{3, 10, 10, "3/10"},
          Case{40, 10, 10, "10/10"}}) {
        GamesScreens::AchievementView view;
        view.incremental = true;
        view.steps = c.steps;
        view.total = c.total;
        view.goal = c.goal;
        EXPECT_EQ(GamesScreens::ProgressText(view), c.shown);
    }
}

TEST_F(LocalGamesClientTest, PartialProgressSetsWholeStepsNeverLowersThemAndOnlyAHundredUnlocks) {
    Start();
    ASSERT_EQ(SignIn(), true);
    struct Case {
        const char* achievement;
        double progress;
        int32_t steps; // stored after the report
        bool unlocked;
    };
    const Case cases[] = {
        {"a_ten", 49.99, 4, false}, {"a_ten", 50, 5, false},  {"a_ten", 30, 5, false},
        {"a_ten", 99.99, 9, false}, {"a_ten", 100, 10, true}, {"a_first", 99.99, 0, false},
        {"a_first", 100, 1, true},
    };
    auto store = engine::GamesStore::Open(dir_ / "games.db");
    const int64_t me = store->PlayerNamed("Ace")->id;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.achievement) + " at " + std::to_string(c.progress));
        std::optional<bool> result;
        client().ReportProgress(c.achievement, c.progress, [&](bool ok) { result = ok; });
        Deliver();
        EXPECT_EQ(result, true);
        const auto progress = store->Achievements(me);
        const auto found = progress.find(c.achievement);
        EXPECT_EQ(found == progress.end() ? 0 : found->second.steps, c.steps);
        EXPECT_EQ(found != progress.end() && found->second.unlockedAt.has_value(), c.unlocked);
    }
    EXPECT_EQ(client().Screens().Notices(), (std::deque<std::string>{"Ten", "First"}));
}

TEST_F(LocalGamesClientTest, TheLeaderboardsScreenRanksPlayersAndMarksTheLocalOne) {
    Start("Ann");
    ASSERT_EQ(SignIn(), true);
    client().ReportScore(900, "lb_high");
    client().ShowAchievements();
    Deliver();
    Click(GamesScreens::SignOutButton(1920, 1080));
    Start("Bob");
    ASSERT_EQ(SignIn(), true);
    client().ReportScore(40, "lb_high");

    std::optional<engine::ScorePage> page;
    client().LoadScores("lb_high", engine::ScoreStart::TopScores, 10,
                        engine::ScoreCollection::Public, engine::ScoreTimeSpan::AllTime,
                        [&](const engine::ScorePage& p) { page = p; });
    Deliver();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->rows.size(), 2u);
    EXPECT_EQ(page->rows[0].userId, "Ann");
    EXPECT_EQ(page->rows[1].rank, 2);
    EXPECT_EQ(page->player->userId, "Bob");
    EXPECT_EQ(page->player->rank, 2);

    client().ShowLeaderboards();
    Deliver();
    EXPECT_EQ(client().Screens().Current(), Showing::Leaderboards);
    EXPECT_TRUE(Frame()) << "the screen takes the input while it is up";
    PressKey(engine::InputKey::Escape);
    EXPECT_EQ(client().Screens().Current(), Showing::Nothing);
    EXPECT_FALSE(Frame());
    client().ShowLeaderboards();
    Deliver();
    Click(GamesScreens::CloseButton(1920, 1080));
    EXPECT_EQ(client().Screens().Current(), Showing::Nothing);
    EXPECT_TRUE(client().IsSignedIn());
}

TEST_F(LocalGamesClientTest, WithoutAUsableDatabaseSignInFailsAndTheGameGoesOn) {
    std::ofstream(dir_ / "not-a-folder") << "x";
    client_ = std::make_unique<LocalGamesClient>(dir_ / "not-a-folder" / "games.db",
                                                 engine::GamesCatalog::Parse(kCatalog, "test"));
    Deliver();
    EXPECT_FALSE(client().HasStore());
    EXPECT_EQ(engine::Log::Take().size(), 1u);
    std::optional<bool> result;
    client().SignIn([&](bool ok) { result = ok; });
    Deliver();
    EXPECT_EQ(result, false);
    EXPECT_EQ(client().Screens().Current(), Showing::Nothing);
}

TEST_F(LocalGamesClientTest, ADatabaseHeldInPlayHoldsNoCallAndEveryReportIsKeptOnceItIsFree) {
    Start();
    ASSERT_EQ(SignIn(), true);
    client().ReportScore(100, "lb_high");
    Deliver();

    Holder holder(dir_ / "games.db");
    std::vector<bool> results;
    auto note = [&](bool ok) { results.push_back(ok); };
    // Longer than a store would wait for the other copy of the game: the calls return at once
    // and their results wait with the records.
    for (int score : {500, 900, 700}) {
        client().ReportScore(score, "lb_high", note);
    }
    for (int i = 0; i < 12; ++i) {
        client().IncrementAchievement("a_ten", 1, note);
    }
    std::optional<engine::ScorePage> page;
    client().LoadScores("lb_high", engine::ScoreStart::TopScores, 10,
                        engine::ScoreCollection::Public, engine::ScoreTimeSpan::AllTime,
                        [&](const engine::ScorePage& p) { page = p; });
    EXPECT_FALSE(client().Settle(kGlance));
    client().Deliver();
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(page) << "a page comes in its turn, after the reports before it";
    EXPECT_TRUE(client().IsSignedIn());

    holder.Release();
    Deliver();
    EXPECT_EQ(results, std::vector<bool>(15, true));
    ASSERT_TRUE(page && page->player);
    EXPECT_EQ(page->player->value, 900);
    EXPECT_EQ(client().Screens().Notices(), (std::deque<std::string>{"Ten"}));
    const auto lines = engine::Log::Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("held by another program"), std::string::npos);
    EXPECT_NE(lines[1].text.find("free again"), std::string::npos);
}

TEST_F(LocalGamesClientTest, ADatabaseHeldAtTheStartSignsInAndKeepsTheRecordsOnceItIsFree) {
    struct Case {
        const char* what;
        bool existing; // a database of an earlier start, or a new file the other program made
    };
    for (const Case c : {Case{"an earlier start's database", true}, Case{"a new file", false}}) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (c.existing) {
            Start();
            ASSERT_EQ(SignIn(), true);
            client_.reset();
        }
        auto holder = std::make_unique<Holder>(dir_ / "games.db");
        client_ = std::make_unique<LocalGamesClient>(
            dir_ / "games.db", engine::GamesCatalog::Parse(kCatalog, "test catalog"));
        client().SetNameSource([] { return std::string("Ace"); });
        // Reads go on while another program writes: an earlier sign-in is known at once.
        EXPECT_EQ(client().Settle(kGlance), c.existing);
        client().Deliver();
        EXPECT_EQ(client().IsSignedIn(), c.existing);
        std::optional<bool> signedIn;
        client().SignIn([&](bool ok) { signedIn = ok; });
        std::optional<bool> reported;
        client().ReportScore(300, "lb_high", [&](bool ok) { reported = ok; });
        EXPECT_FALSE(client().Settle(kGlance));
        client().Deliver();
        EXPECT_FALSE(reported);

        holder.reset();
        Deliver();
        if (client().Screens().Current() == Showing::Dialog) {
            PressKey(engine::InputKey::Enter);
            Deliver();
        }
        EXPECT_EQ(signedIn, true);
        // A report made while nobody was known to be signed in fails, as one of nobody does.
        EXPECT_EQ(reported, c.existing);
        client().ReportScore(400, "lb_high");
        std::optional<engine::ScorePage> page;
        client().LoadScores("lb_high", engine::ScoreStart::TopScores, 10,
                            engine::ScoreCollection::Public, engine::ScoreTimeSpan::AllTime,
                            [&](const engine::ScorePage& p) { page = p; });
        Deliver();
        ASSERT_TRUE(page && page->player);
        EXPECT_EQ(page->player->value, 400);
        client_.reset();
        engine::Log::Take();
    }
}

TEST_F(LocalGamesClientTest, ClosingWhileTheDatabaseStaysHeldEndsInBoundedTimeAndSaysWhatWasLost) {
    Start();
    ASSERT_EQ(SignIn(), true);
    Holder holder(dir_ / "games.db");
    client().ReportScore(500, "lb_high");
    client().IncrementAchievement("a_ten", 1);
    client_.reset();
    const auto lines = engine::Log::Take();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().text.find("2 records of this session were not kept"), std::string::npos)
        << lines.back().text;
}

} // namespace

// The store keeps names by the one rule: sixteen whole characters, never a byte cut inside an
// emoji, and two long names that differ within their first sixteen characters stay two players.
TEST_F(LocalGamesClientTest, NamesReachTheStoreCutAfterSixteenWholeCharacters) {
    const std::string grin = "\xf0\x9f\x98\x80";
    std::string emoji;
    for (int i = 0; i < 20; ++i) {
        emoji += grin;
    }
    struct Case {
        std::string source;
        std::string offered;
    };
    const Case cases[] = {
        {emoji, emoji.substr(0, 16 * grin.size())},
        {"Captain Nebula Starfire the First", "Captain Nebula S"},
        {std::string("Ace\0\tPilot", 10), "AcePilot"},
        {"   ", "Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        const char* user = std::getenv("USER");
        const std::string savedUser = user ? user : "";
        ::unsetenv("USER");
        EXPECT_EQ(Start(c.source).LocalName(), c.offered);
        if (user) {
            ::setenv("USER", savedUser.c_str(), 1);
        }
    }
}
