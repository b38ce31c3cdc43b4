// The advertising controller and the main menu's advert offers against the scriptable service:
// which placement each list takes, the coin, gem and name-edit rewards with their timing, the
// notices, the interstitial once per menu visit, and the run's coin video.

#include "tests/support/MenuFixture.h"

#include "ads/AdButtons.h"
#include "ads/AdController.h"
#include "engine/ads/FakeAdClient.h"
#include "engine/core/Entity.h"
#include "engine/core/Label.h"
#include "engine/core/UiImage.h"
#include "engine/render/NumberFormat.h"
#include "gameplay/PauseMenu.h"
#include "menus/Purchases.h"
#include "state/GameSaveLoad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Seconds per simulated frame. The tests look 0.02 to 0.05 s either side of most deadlines, so a
// much longer frame would step over the moments they check.
constexpr float kFrame = 0.01f;

// Puts a scripted advert service under the menu fixture. A test builds the objects it needs,
// scripts the service, presses an offer, advances the world by frames, and then reads labels,
// panels, counters and the service's recorded calls.
class AdsTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine::AdClient::Install(&ads_);
        WriteGameFile("config/ads.json",
                      R"({"gameId": "4242", "placements": {"video": {"kind": "video"}}})");
    }
    // The base fixture is torn down while the client is still installed; only then is the pointer
    // to ads_ withdrawn, before the member itself goes.
    void TearDown() override {
        MenuTest::TearDown();
        engine::AdClient::Install(nullptr);
    }

    // A failed ASSERT leaves only this helper, not the calling test, so a rejected script line is
    // reported but the test runs on.
    void Script(const json& line) {
        const engine::Outcome applied = ads_.ApplyScript(line);
        ASSERT_TRUE(applied) << applied.error().reason;
    }
    // Each call sends a reset along with the new list, so anything else a test scripts, such as a
    // result, has to come after it.
    void Ready(std::initializer_list<const char*> placements) {
        json ready = json::object();
        for (const char* p : placements) {
            ready[p] = true;
        }
        Script({{"reset", true}, {"initialized", true}, {"ready", ready}});
    }

    AdController& AddController() {
        return *world().CreateEntity("AdController").Add<AdController>();
    }
    // The menu's offers with their labels and notice panels, hidden.
    AdButtons& AddButtons() {
        engine::Entity& notice = world().CreateEntity("NoticePanel");
        engine::Entity& coinGem = world().CreateEntity("CoinGem", &notice);
        engine::Entity& netFail = world().CreateEntity("NetFail", &notice);
        // The message's pictures on either side, as the menu first shows them.
        world().CreateEntity("CoinGem Left", &coinGem).Add<engine::UiImage>()->picture = "coin";
        world().CreateEntity("CoinGem Right", &coinGem).Add<engine::UiImage>()->picture = "gem";
        // The labels must keep their entity names, since Text() looks them up by name. Case
        // matters: Cointext carries the reward, such as "+500", while cointext carries the purse
        // total.
        auto label = [&](const char* name, engine::Entity* parent = nullptr) {
            return world().CreateEntity(name, parent).Add<engine::Label>();
        };
        auto* buttons = world().CreateEntity("AdButtons").Add<AdButtons>();
        buttons->NoticePanel = &notice;
        buttons->CoinGem = &coinGem;
        buttons->NetFail = &netFail;
        buttons->CoinGemText = label("CoinGemText", &coinGem);
        buttons->Cointext = label("Cointext");
        buttons->Gemtext = label("Gemtext");
        buttons->cointext = label("cointext");
        buttons->gemstext = label("gemstext");
        return *buttons;
    }
    // Name and clip are the same string, so the tests can count a sound with Played(), which
    // compares clips, by the name it was registered under.
    void AddSounds() {
        auto manager = std::make_unique<AudioManager>();
        for (const char* name : {"Purchase", "CoinPick", "BG1"}) {
            Sound sound;
            sound.name = sound.clip = name;
            manager->sounds.push_back(sound);
        }
        world().CreateEntity("AudioManager").AddComponent(std::move(manager));
    }

    void Run(double seconds) {
        // The small slack absorbs rounding. The float 0.01f is slightly under 0.01, so after ten
        // frames t is just short of 0.1 and a bare comparison would run an eleventh.
        for (double t = 0; t < seconds - 1e-6; t += kFrame) {
            world().Frame(kFrame);
        }
    }
    // The pictures beside the reward message.
    std::vector<std::string> RewardPictures() {
        std::vector<std::string> pictures;
        for (const char* side : {"CoinGem Left", "CoinGem Right"}) {
            pictures.push_back(world().FindByName(side)->Get<engine::UiImage>()->picture);
        }
        return pictures;
    }
    // A missing entity reads as empty text, so comparing with an empty string does not prove that
    // the label exists. An entity that is found must carry a Label.
    std::string Text(const char* name) {
        engine::Entity* e = world().FindByName(name);
        return e ? e->Get<engine::Label>()->text : "";
    }
    // A panel counts as shown only if it is active in the scene, and a missing one counts as
    // hidden.
    bool Shown(const char* name) {
        engine::Entity* e = world().FindByName(name);
        return e && e->ActiveInScene();
    }
    // The placements the service was asked to show since the last look.
    std::vector<std::string> Shows() {
        // Taking the calls empties the service's record, so calls of other kinds are lost here
        // too. A test that needs those must read TakeCalls() itself.
        std::vector<std::string> shown;
        for (const json& call : ads_.TakeCalls()) {
            if (call["op"] == "show") {
                shown.push_back(call["placement"]);
            }
        }
        return shown;
    }
    // The count covers everything in the world's list of played sounds, so later expectations in a
    // test are running totals, not new plays.
    int Played(const std::string& clip) {
        const auto& played = world().systems().soundsPlayed;
        return static_cast<int>(std::count(played.begin(), played.end(), clip));
    }

    engine::FakeAdClient ads_;
};

TEST_F(AdsTest, EachListShowsItsFirstReadyPlacementAndAsksNoFurther) {
    AdController& controller = AddController();
    AdButtons& buttons = AddButtons();
    Run(0.1);
    // The cases below hold pointers to these three functions, which therefore have to be named
    // objects that outlive the table.
    const std::function<void()> interstitial = [&] { controller.ShowAd(); };
    const std::function<void()> runCoins = [&] { controller.LevelCoinAd(); };
    const std::function<void()> offer = [&] { buttons.ShowGemsAd(); };
    struct Case {
        const char* list;
        const std::function<void()>* ask;
        std::vector<const char*> ready;
        json content; // placements whose content is not a showable advert
        std::vector<std::string> asked;
        std::string shown; // empty: nothing
    };
    // Each row gives the placements that are ready and the exact queries expected. The queries end
    // at the first ready placement, or run through the list when none is. A ready placement with
    // unshowable content also ends the search: with video holding "other", Menu_ad1 is not asked
    // although it is ready, and nothing is shown.
    const std::vector<Case> cases = {
        {"menu", &interstitial, {"video", "Menu_ad1", "rewardedVideo"}, {}, {"video"}, "video"},
        {"menu",
         &interstitial,
         {"Menu_ad2", "Menu_ad3"},
         {},
         {"video", "Menu_ad1", "Menu_ad2"},
         "Menu_ad2"},
        {"menu",
         &interstitial,
         {"rewardedVideo", "InterAds"},
         {},
         {"video", "Menu_ad1", "Menu_ad2", "Menu_ad3", "rewardedVideo"},
         "rewardedVideo"},
        {"menu", &interstitial, {"video", "Menu_ad1"}, {{"video", "other"}}, {"video"}, ""},
        {"menu",
         &interstitial,
         {"InterAds"},
         {},
         {"video", "Menu_ad1", "Menu_ad2", "Menu_ad3", "rewardedVideo"},
         ""},
        {"run", &runCoins, {"video", "rewardedVideo"}, {}, {"rewardedVideo"}, "rewardedVideo"},
        {"run", &runCoins, {"video", "Menu_ad1"}, {}, {"rewardedVideo", "video"}, "video"},
        {"run",
         &runCoins,
         {"rewardedVideo", "video"},
         {{"rewardedVideo", "other"}},
         {"rewardedVideo"},
         ""},
        {"run", &runCoins, {"InterAds"}, {}, {"rewardedVideo", "video"}, ""},
        {"offer",
         &offer,
         {"rewardedVideo", "InterAds", "video"},
         {},
         {"rewardedVideo"},
         "rewardedVideo"},
        {"offer", &offer, {"InterAds", "video"}, {}, {"rewardedVideo", "InterAds"}, "InterAds"},
        {"offer",
         &offer,
         {"video", "Menu_ad1"},
         {},
         {"rewardedVideo", "InterAds", "video"},
         "video"},
        {"offer",
         &offer,
         {"video"},
         {{"video", "none"}},
         {"rewardedVideo", "InterAds", "video"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " list, shown " + c.shown);
        Ready({});
        json ready = json::object();
        for (const char* p : c.ready) {
            ready[p] = true;
        }
        // Rows with empty braces leave content as a JSON null, which is turned into an empty
        // object so that the script line always carries an object there.
        Script({{"ready", ready}, {"content", c.content.is_null() ? json::object() : c.content}});
        // Discards whatever was recorded before the request, so the lists below hold only the
        // queries and shows that this one request caused.
        ads_.TakeCalls();
        (*c.ask)();
        std::vector<std::string> asked, shown;
        for (const json& call : ads_.TakeCalls()) {
            if (call["op"] == "isReady") asked.push_back(call["placement"]);
            if (call["op"] == "show") shown.push_back(call["placement"]);
        }
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(shown,
                  c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown});
        world().Frame(kFrame); // the result goes to its handler
    }
    EXPECT_NE(Text("CoinGemText"), "No Ad available to watch!")
        << "a placement was ready in every case";
}

TEST_F(AdsTest, AFinishedCoinVideoPaysFiveStepsOfAHundredAfterItsMessage) {
    AddSounds();
    AdButtons& buttons = AddButtons();
    Run(0.1);
    GameSaveLoad::CValue = 40;
    Ready({"rewardedVideo"});
    buttons.ShowCoinAd();
    world().Frame(kFrame); // the result arrives in this frame's delayed-call phase
    EXPECT_EQ(Played("Purchase"), 1);
    EXPECT_EQ(Text("CoinGemText"), "Well done!  You Earned 500 Coins");
    EXPECT_TRUE(Shown("NoticePanel") && Shown("CoinGem"));
    // The pictures were created as coin and gem, so a matching pair shows that the offer set the
    // right-hand one for this message.
    EXPECT_EQ(RewardPictures(), (std::vector<std::string>{"coin", "coin"}));
    EXPECT_EQ(Text("Cointext"), "+500");

    // The purse label just before and just after each step lands (a delayed call runs on the
    // first frame at or past its time, and the label shows it on the tick after).
    double at = 0;
    int purse = 40;
    // Each round stops 0.05 s before its step and again 0.05 s after. For the step at 2.0 the
    // clock stands at 1.65, runs 0.3 s to 1.95 where the purse still reads 140, then 0.1 s to 2.05
    // where it reads 240.
    for (double step : {1.6, 2.0, 2.5, 3.0, 3.5}) {
        SCOPED_TRACE(step);
        Run(step - at - 0.05);
        EXPECT_EQ(Text("cointext"), std::to_string(purse));
        Run(0.1);
        purse += 100;
        EXPECT_EQ(Text("cointext"), std::to_string(purse));
        EXPECT_LE(GameSaveLoad::timer, 0.5f) << "a step asks for a save soon";
        at = step + 0.05;
        // Checked just after each step, so the panel is still up at 2.55 s and already gone at
        // 3.05 s.
        EXPECT_EQ(Shown("NoticePanel"), step < 3.0) << "the message stays 3 s";
    }
    // Leaves time for a sixth step to show itself: the purse must stay at 40 + 5 * 100 = 540, with
    // one CoinPick for each step.
    Run(2);
    EXPECT_EQ(GameSaveLoad::CValue, 540);
    EXPECT_EQ(Played("CoinPick"), 5);

    // A second finished video pays again; the purse label groups thousands.
    GameSaveLoad::CValue = 1900;
    // Four seconds cover the last step at 3.5 s, so 1900 becomes 2400. The expected text takes its
    // separator from NumberFormat and does not depend on one fixed character.
    buttons.ShowCoinAd();
    Run(4);
    EXPECT_EQ(Text("cointext"), "2" + engine::NumberFormat::UserSeparator() + "400");
}

TEST_F(AdsTest, AFinishedGemVideoPaysTenGemsOneSecondLater) {
    AdButtons& buttons = AddButtons();
    Run(0.1);
    GameSaveLoad::Gem = 7;
    // Only the last placement on the offers' list is ready, so the gem reward is also seen to work
    // after two refusals.
    Ready({"video"});
    buttons.ShowGemsAd();
    world().Frame(kFrame);
    EXPECT_EQ(Text("CoinGemText"), "Well done!  You Earned 10 Gems");
    EXPECT_EQ(RewardPictures(), (std::vector<std::string>{"gem", "gem"}));
    EXPECT_EQ(Text("Gemtext"), "+10");
    // The two runs bracket the payment: the label still reads 7 shortly before one second has
    // passed and 17 shortly after.
    Run(0.98);
    EXPECT_EQ(Text("gemstext"), "7");
    Run(0.04);
    EXPECT_EQ(Text("gemstext"), "17");
    Run(3);
    EXPECT_EQ(GameSaveLoad::Gem, 17);
}

TEST_F(AdsTest, TheNameEditVideoClearsTheNameWhenItIsWatchedToTheEnd) {
    auto* purchases = world().CreateEntity("Purchases").Add<Purchases>();
    ASSERT_NE(purchases, nullptr);
    AdButtons& buttons = AddButtons();
    Run(0.1);
    // The finished result comes last on purpose. It raises a notice that lasts two seconds, which
    // would still be up in a following round that expects CoinGem hidden, and the checks after the
    // loop read that notice.
    for (const char* result : {"skipped", "failed", "finished"}) {
        SCOPED_TRACE(result);
        GameSaveLoad::PlayerName = "Ace";
        Ready({"rewardedVideo"});
        Script({{"result", result}});
        // Empties the log after scripting, so the check below sees only lines from the offer and
        // its result.
        engine::Log::Take();
        buttons.ShowNameEditAd();
        world().Frame(kFrame);
        const bool finished = std::string(result) == "finished";
        EXPECT_EQ(GameSaveLoad::PlayerName, finished ? "" : "Ace");
        EXPECT_EQ(Shown("CoinGem"), finished);
        EXPECT_TRUE(engine::Log::Take().empty()) << "the name edit logs nothing";
    }
    EXPECT_EQ(Text("CoinGemText"), "Well done!  Ad Completed");
    Run(1.95);
    EXPECT_TRUE(Shown("NoticePanel"));
    Run(0.1);
    EXPECT_FALSE(Shown("NoticePanel"));
}

TEST_F(AdsTest, SkippedOrFailedRewardVideosOnlyLogALine) {
    AdButtons& buttons = AddButtons();
    Run(0.1);
    struct Case {
        const char* result;
        // A pointer to the member function lets the coin and gem offers run through the same
        // checks.
        void (AdButtons::*offer)();
        engine::LogLevel level;
        const char* line;
    };
    for (const Case& c : std::vector<Case>{
             {"skipped", &AdButtons::ShowCoinAd, engine::LogLevel::Warning,
              "The player skipped the video - DO NOT REWARD!"},
             {"failed", &AdButtons::ShowCoinAd, engine::LogLevel::Error, "Video failed to show"},
             {"skipped", &AdButtons::ShowGemsAd, engine::LogLevel::Warning,
              "The player skipped the video - DO NOT REWARD!"},
             {"failed", &AdButtons::ShowGemsAd, engine::LogLevel::Error, "Video failed to show"}}) {
        SCOPED_TRACE(c.result);
        Ready({"InterAds"});
        Script({{"result", c.result}});
        engine::Log::Take();
        (buttons.*c.offer)();
        // Runs past 3.5 s, when the last coin step would land, so a reward paid by mistake would
        // show in the counters. The wait also catches a second log line.
        Run(4);
        const auto lines = engine::Log::Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, c.level);
        EXPECT_EQ(lines[0].text, c.line);
        // The test sets neither counter, so these checks rely on both starting at zero.
        EXPECT_EQ(GameSaveLoad::CValue, 0);
        EXPECT_EQ(GameSaveLoad::Gem, 0);
        EXPECT_FALSE(Shown("NoticePanel"));
    }
}

TEST_F(AdsTest, NoticesLastTheirTimeAndANewOneRestartsIt) {
    AdButtons& buttons = AddButtons();
    Run(0.1);
    Ready({});
    // Two presses with nothing ready: the notice is up 2 s after the second.
    buttons.ShowCoinAd();
    // The second press comes 0.5 s after the first. At the first check 2.45 s have passed since
    // the first press, so its own two-second limit would already have hidden the notice; at the
    // second check the later press has run 2.05 s.
    Run(0.5);
    buttons.ShowGemsAd();
    EXPECT_EQ(Text("CoinGemText"), "No Ad available to watch!");
    Run(1.95);
    EXPECT_TRUE(Shown("NoticePanel") && Shown("CoinGem"));
    Run(0.1);
    EXPECT_FALSE(Shown("NoticePanel") || Shown("CoinGem"));

    struct Case {
        void (AdButtons::*notice)();
        const char* page;
        double seconds;
    };
    for (const Case& c : std::vector<Case>{{&AdButtons::GemsFail, "CoinGem", 1.5},
                                           {&AdButtons::NetFailPanel, "NetFail", 2.0}}) {
        SCOPED_TRACE(c.page);
        (buttons.*c.notice)();
        Run(c.seconds - 0.05);
        EXPECT_TRUE(Shown("NoticePanel") && Shown(c.page));
        Run(0.1);
        // Both pages are checked whichever notice was raised, so neither may stay active behind
        // the closed panel.
        EXPECT_FALSE(Shown("NoticePanel") || Shown("CoinGem") || Shown("NetFail"));
    }
}

TEST_F(AdsTest, TheMenuAsksForAnInterstitialOncePerVisitWhenTheGamesPlayedAreEven) {
    AddController();
    // Zero games counts as even, so a first visit with nothing played gets an interstitial; one
    // game gets none and two get one again.
    for (int played : {0, 1, 2}) {
        SCOPED_TRACE(played);
        GameSaveLoad::GamesPlayed = played;
        Ready({"video"});
        engine::Entity& menu = world().CreateEntity("Menu visit");
        menu.Add<AdButtons>();
        // The check falls about three seconds into the visit. Since Shows() empties the record,
        // each expectation covers only the stretch of time just run.
        Run(2.95);
        EXPECT_TRUE(Shows().empty());
        Run(0.1);
        EXPECT_EQ(Shows().size(), played % 2 == 0 ? 1u : 0u);
        Run(45);
        EXPECT_TRUE(Shows().empty()) << "only the first check of a visit shows one";
        // Ends this visit, so the AdButtons made in the next round begins its own wait and its own
        // first check.
        world().Destroy(menu);
        world().Frame(kFrame);
    }
}

TEST_F(AdsTest, LeavingTheMenuDropsTheStepsStillToCome) {
    AdButtons& buttons = AddButtons();
    Run(0.1);
    Ready({"rewardedVideo"});
    buttons.ShowCoinAd();
    world().Frame(kFrame);
    Run(2.1); // the steps at 1.6 s and 2 s have landed
    world().LoadScene("Level01");
    // Long enough for the steps at 2.5, 3.0 and 3.5 s, which would have brought the purse to 500.
    // It stays at the two steps of 100 already paid.
    Run(3);
    EXPECT_EQ(GameSaveLoad::CValue, 200);
}

TEST_F(AdsTest, TheControllerIsOnePerProcessAndItsFirstTickStartsTheServiceAndTheMusic) {
    AddSounds();
    AdController& first = AddController();
    Run(0.1);
    EXPECT_EQ(AdController::instance.Get(), &first);
    // Taking the calls here also empties the record, so the empty list expected after the scene
    // change means that no second initialize was sent.
    const json calls = ads_.TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], json({{"op", "initialize"}, {"gameId", "4242"}, {"testMode", false}}));
    EXPECT_EQ(Played("BG1"), 1);

    // The next scene's copy removes itself; the first controller goes on.
    WriteGameFile("scenes/Level01.json",
                  R"({"entities": [{"name": "Copy", "components": [{"type": "AdController"}]}]})");
    world().LoadScene("Level01");
    Run(0.1);
    EXPECT_EQ(AdController::instance.Get(), &first);
    // The copy has to be gone as an entity, not merely passed over as the instance.
    EXPECT_EQ(world().FindByName("Copy"), nullptr);
    EXPECT_TRUE(ads_.TakeCalls().empty());
    EXPECT_EQ(Played("BG1"), 1);
}

TEST_F(AdsTest, TheRunsCoinVideoPaysThePauseMenusRewardForEachFinishedView) {
    AddController();
    engine::Entity& run = world().CreateEntity("Run");
    auto* menu = run.Add<PauseMenu>();
    Run(0.1);
    int initialized = 0;
    for (const json& call : ads_.TakeCalls()) {
        if (call["op"] == "initialize") {
            EXPECT_EQ(call["gameId"], "4242") << "the run's start-up uses the configured id";
            ++initialized;
        }
    }
    // One initialize comes with the controller and one with the run's own start-up, and both must
    // carry the configured id.
    EXPECT_EQ(initialized, 2);
    // 500 coins a view while every price is below that.
    ASSERT_LE(menu->LowestPrice, 500);
    const int32_t reward = 500;
    GameSaveLoad::CValue = 0;
    // Finished stands at both ends, so a view that pays is also tried after a skipped and a failed
    // one. Two of the four views pay, which makes 2 * 500 = 1000 coins.
    for (const char* result : {"finished", "skipped", "failed", "finished"}) {
        Ready({"rewardedVideo"});
        Script({{"result", result}});
        menu->ShowCoinAd();
        world().Frame(kFrame);
    }
    EXPECT_EQ(GameSaveLoad::CValue, 2 * reward);
    // All four views were shown, including the two that paid nothing, so the reward depends on the
    // result and not on the showing.
    EXPECT_EQ(Shows(), std::vector<std::string>(4, "rewardedVideo"));
}

} // namespace
