// Sign-in from the intro and the menu's buttons, the leaderboard post, and the records panel's
// line, checked against the calls the scriptable games service receives.

#include "ServicesFixture.h"

#include "ads/AdButtons.h"
#include "engine/core/Entity.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "services/G_Leaderboard_Data.h"
#include "services/GamesServicesScript.h"
#include "state/GameSaveLoad.h"

#include <limits>

namespace {

using servicestest::json;
using servicestest::ServicesTest;
using Ids = GamesServiceIds;

// Runs the service script, the offers' notice panel and the records line in a small world against
// the scriptable client. A test scripts how the client will answer, adds the components, triggers
// an action or lets frames pass until a timer fires, then compares the recorded calls and the
// visible state. Results arrive during later frames, so an action needs a few frames before its
// outcome can be checked. Reading the calls empties the log, and the script must be applied before
// the action it is to affect.
class GamesServicesTest : public ServicesTest {
protected:
    // Adding the first service records the client's set-up calls at once, before any frame. A test
    // that looks at later calls has to take those first or list them.
    GamesServicesScript& AddService() {
        return *world().CreateEntity("GamesServices").Add<GamesServicesScript>();
    }
    // The menu's notice panel with its network-failure page, hidden.
    AdButtons& AddNotices() {
        // The page is a child of the panel and both start switched off, so a failed sign-in has to
        // turn on the two of them before NoticeShown is true.
        engine::Entity& notice = world().CreateEntity("NoticePanel");
        engine::Entity& netFail = world().CreateEntity("NetFail", &notice);
        auto* buttons = world().CreateEntity("AdButtons").Add<AdButtons>();
        buttons->NoticePanel = &notice;
        buttons->NetFail = &netFail;
        notice.SetActive(false);
        netFail.SetActive(false);
        return *buttons;
    }
    // Gives false when the world has no such page, so it can be asked without AddNotices.
    bool NoticeShown() {
        engine::Entity* netFail = world().FindByName("NetFail");
        return netFail && netFail->ActiveInScene();
    }
};

TEST_F(GamesServicesTest, TheFirstServiceActivatesTheClientAndEveryOnePostsFiveSecondsLater) {
    // The largest 32-bit count and a coin total of 2^40, which needs 64 bits, must both arrive
    // unchanged. The high score of 0 checks that a zero is posted too.
    GameSaveLoad::GamesPlayed = std::numeric_limits<int32_t>::max();
    GameSaveLoad::highScoreL = 0;
    GameSaveLoad::LifeTimeCoinsL = int64_t{1} << 40;
    GameSaveLoad::MaxLevel = 12;
    AddService();
    AddService();
    EXPECT_EQ(Ops(), (std::vector<std::string>{"configure", "setDebugLogging", "activate"}));
    // 4.9 seconds, just before the post. The two frames after it reach 5.1, which leaves room for
    // the rounding of 0.1f.
    Frames(49, 0.1f);
    EXPECT_TRUE(Ops().empty());
    Frames(2, 0.1f);
    const json one = json::array({
        {{"op", "reportScore"},
         {"leaderboard", Id(Ids::leaderboard_total_games_played)},
         {"score", 2147483647},
         {"handler", true}},
        {{"op", "reportScore"},
         {"leaderboard", Id(Ids::leaderboard_high_scores)},
         {"score", 0},
         {"handler", true}},
        {{"op", "reportScore"},
         {"leaderboard", Id(Ids::leaderboard_coins_earned_lifetime)},
         {"score", int64_t{1} << 40},
         {"handler", true}},
        {{"op", "reportScore"},
         {"leaderboard", Id(Ids::leaderboard_maximum_level_achieved)},
         {"score", 12},
         {"handler", true}},
    });
    // The four posts of the first service, then the same four from the second. The range comes
    // from the untouched copy because a JSON array does not accept iterators into itself for an
    // insert.
    json both = one;
    both.insert(both.end(), one.begin(), one.end());
    EXPECT_EQ(games().TakeCalls(), both);
}

TEST_F(GamesServicesTest, EachSignInPathSignsInFirstAndReportsTheFirstAchievementOnSuccess) {
    enum class Path { Intro, Button, Leaderboards, Achievements };
    // SignedIn is signed in before the action, SignsIn succeeds when asked, and Fails is refused.
    enum class Player { SignedIn, SignsIn, Fails };
    struct Case {
        Path path;
        Player player;
        std::vector<std::string> ops; // after the button press, results delivered
        bool notice;
    };
    // A player already signed in gets no sign-in call and no achievement report. After a fresh
    // sign-in the achievement is reported before the requested screen opens. A failure opens no
    // screen, and shows the notice on the three button paths but not on the intro, which the
    // player did not ask for.
    const Case cases[] = {
        {Path::Intro, Player::SignedIn, {"isSignedIn"}, false},
        {Path::Intro, Player::SignsIn, {"isSignedIn", "signIn", "reportProgress"}, false},
        {Path::Intro, Player::Fails, {"isSignedIn", "signIn"}, false},
        {Path::Button, Player::SignedIn, {"isSignedIn"}, false},
        {Path::Button, Player::SignsIn, {"isSignedIn", "signIn", "reportProgress"}, false},
        {Path::Button, Player::Fails, {"isSignedIn", "signIn"}, true},
        {Path::Leaderboards, Player::SignedIn, {"isSignedIn", "showLeaderboards"}, false},
        {Path::Leaderboards,
         Player::SignsIn,
         {"isSignedIn", "signIn", "reportProgress", "showLeaderboards"},
         false},
        {Path::Leaderboards, Player::Fails, {"isSignedIn", "signIn"}, true},
        {Path::Achievements, Player::SignedIn, {"isSignedIn", "showAchievements"}, false},
        {Path::Achievements,
         Player::SignsIn,
         {"isSignedIn", "signIn", "reportProgress", "showAchievements"},
         false},
        {Path::Achievements, Player::Fails, {"isSignedIn", "signIn"}, true},
    };
    for (const Case& c : cases) {
        // The enums have no stream output, so a failure names them by number: path 2 with player 1
        // is Leaderboards with SignsIn.
        SCOPED_TRACE(testing::Message() << "path " << int(c.path) << ", player " << int(c.player));
        // A new world for each case removes the earlier service and notice panel. Otherwise
        // NoticeShown could find the page that a previous case left open.
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
        // The client outlives these worlds, so every case resets it and sets both answers anew.
        ASSERT_TRUE(games().ApplyScript({{"reset", true},
                                         {"signedIn", c.player == Player::SignedIn},
                                         {"signIn", c.player == Player::SignsIn}}));
        AddNotices();
        GamesServicesScript& service = AddService();
        Frames(1, 0.01f);
        // Throws away the set-up calls, so the expected lists can begin with isSignedIn.
        games().TakeCalls();
        switch (c.path) {
        case Path::Intro:
            service.SignIntoService();
            break;
        case Path::Button:
            service.SignIn();
            break;
        case Path::Leaderboards:
            service.ShowAllLeaderBoards();
            break;
        case Path::Achievements:
            service.ShowAllAcheivments();
            break;
        }
        // Enough frames to deliver the results, yet the case lasts 0.04 seconds in all, far from
        // the score post at five seconds that would add calls.
        Frames(3, 0.01f);
        // Taken once and kept, because both the names and the achievement's details are read from
        // it; Ops would return the names and lose the rest.
        const json calls = games().TakeCalls();
        std::vector<std::string> ops;
        for (const auto& call : calls) {
            ops.push_back(call["op"]);
            if (call["op"] == "reportProgress") {
                EXPECT_EQ(call["achievement"], Id(Ids::achievement_just_getting_started));
                EXPECT_EQ(call["progress"], 100.0);
            }
        }
        EXPECT_EQ(ops, c.ops);
        EXPECT_EQ(NoticeShown(), c.notice);
    }
}

TEST_F(GamesServicesTest, AFailedSignInWithoutTheOffersShowsNothingAndBreaksNothing) {
    ASSERT_TRUE(games().ApplyScript({{"signIn", false}}));
    // There is no AddNotices here, so the failure finds no panel to show and must cope with that.
    // The log was not drained, which is why the set-up calls stand in the list.
    AddService().ShowAllLeaderBoards();
    Frames(3, 0.01f);
    EXPECT_EQ(Ops(), (std::vector<std::string>{"configure", "setDebugLogging", "activate",
                                               "isSignedIn", "signIn"}));
}

class RecordsLineTest : public GamesServicesTest {
protected:
    // Builds the line with its three labels, the sign-in button and a closed panel. The "scene"
    // texts are markers: a label that still shows one has not been written to, or has been put
    // back.
    G_Leaderboard_Data& AddLine() {
        auto* data = world().CreateEntity("Records").Add<G_Leaderboard_Data>();
        // Each pair holds the address of a field, so the loop can store the new label in it. The
        // list compiles because the three fields have the same type.
        for (auto [name, ref] : {std::pair{"Rank", &data->Rank}, std::pair{"Name", &data->Name},
                                 std::pair{"score", &data->score}}) {
            auto* label = world().CreateEntity(name).Add<engine::Label>();
            label->text = std::string("scene ") + name;
            *ref = label;
        }
        data->SignIn = &world().CreateEntity("SignIn");
        engine::Entity& panel = world().CreateEntity("RecordsPanel");
        panel.SetActive(false);
        data->Records = &panel;
        return *data;
    }
};

TEST_F(RecordsLineTest, LoadsTheTopPageFiveSecondsInAndShowsThePlayersRankInPlainDigits) {
    // The player's rank of 1234 lies outside the scripted top page, so the line must take it from
    // the player's own entry.
    ASSERT_TRUE(games().ApplyScript(
        json::parse(R"({"signedIn": true, "scores": [{"rank": 1, "user": "top", "value": 9}],
            "player": {"rank": 1234, "user": "ace", "value": 1234567, "formatted": "1,234,567"}})")));
    G_Leaderboard_Data& line = AddLine();
    Frames(50, 0.1f);
    // The rank label already shows the line's own 0 before anything is loaded, while the name
    // keeps the scene's text.
    EXPECT_EQ(line.Rank->text, "0");
    EXPECT_EQ(line.Name->text, "scene Name");
    EXPECT_TRUE(games().TakeCalls().empty());
    Frames(3, 0.1f);
    // This world has no service, so the load is the one call in the log, with no set-up calls or
    // score posts around it.
    EXPECT_EQ(games().TakeCalls(), json::parse(R"([{"op": "loadScores", "leaderboard": ")" +
                                               Id(Ids::leaderboard_high_scores) +
                                               R"(", "start": "topScores", "rows": 10,
        "collection": "public", "timeSpan": "allTime"}])"));
    EXPECT_EQ(line.Rank->text, "1234");
    EXPECT_EQ(line.Name->text, "ace");
    // The score is the service's formatted text with its commas, not the raw value, whereas the
    // rank is written without any.
    EXPECT_EQ(line.score->text, "1,234,567");
}

TEST_F(RecordsLineTest, APageWithoutThePlayerKeepsTheScenesText) {
    G_Leaderboard_Data& line = AddLine(); // signed out: the page holds no entry
    Frames(60, 0.1f);
    // Six seconds are past the load, so these values are the outcome of an empty result and not of
    // a timer still waiting.
    EXPECT_EQ(line.R, 0);
    EXPECT_EQ(line.Rank->text, "0");
    EXPECT_EQ(line.Name->text, "scene Name");
    EXPECT_EQ(line.score->text, "scene score");
}

TEST_F(RecordsLineTest, ASignInLoadsTheLineAgainAndTheSignInButtonIsUpOnlyWhileSignedOut) {
    ASSERT_TRUE(games().ApplyScript(json::parse(R"({"signedIn": false, "signIn": true,
        "player": {"rank": 7, "user": "ace", "value": 90, "formatted": "90"}})")));
    GamesServicesScript& service = AddService();
    G_Leaderboard_Data& line = AddLine();
    engine::Entity& button = *line.SignIn.Get();
    engine::Entity& panel = *line.Records.Get();
    // Six seconds, so the timed load is over and the later change can only come from the sign-in.
    Frames(60, 0.1f); // the first load finds nobody signed in
    panel.SetActive(true);
    Frames(1, 0.1f);
    EXPECT_TRUE(button.activeSelf());
    EXPECT_EQ(line.Name->text, "scene Name");

    // The panel's button, the intro and the games screens all sign in through the service.
    service.SignIn();
    // 0.3 seconds: the load after a sign-in does not wait another five. The panel stays open
    // meanwhile, so the button must go without the panel being opened again.
    Frames(3, 0.1f);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_EQ(line.Rank->text, "7");
    EXPECT_EQ(line.Name->text, "ace");

    // Signed out elsewhere (the games screens): the panel opens with the scene's texts.
    ASSERT_TRUE(games().ApplyScript({{"signedIn", false}}));
    // Closed first, because the state is asked for at the moment of opening and an open panel
    // would not notice the change.
    panel.SetActive(false);
    Frames(1, 0.1f);
    EXPECT_FALSE(button.activeSelf()) << "asked again only when the panel opens";
    panel.SetActive(true);
    Frames(1, 0.1f);
    EXPECT_TRUE(button.activeSelf());
    // The labels held the player's entry by now, so the line must have kept the scene's texts to
    // be able to restore them.
    EXPECT_EQ(line.Rank->text, "0");
    EXPECT_EQ(line.Name->text, "scene Name");
    EXPECT_EQ(line.score->text, "scene score");
}

} // namespace
