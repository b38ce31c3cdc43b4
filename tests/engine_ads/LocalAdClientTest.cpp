// The local advertising service on its own: its configuration and what a broken one does,
// when placements are ready, the fill rate, the card's buttons and keys, the shows that fail,
// the banner, and that the card and banner cover what they should of the screen.

#include "engine/ads/LocalAdClient.h"
#include "engine/ads/AdCard.h"
#include "engine/base/ConfigFile.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/ScreenOverlay.h"
#include "engine/platform/Input.h"
#include "engine/render/Canvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::AdCard;
using engine::AdPlacementContent;
using engine::AdResult;
using engine::ConfigFile;
using engine::Input;
using engine::InputKey;
using engine::LocalAdClient;
using engine::Log;

// The service only initialises when it is given the id in its configuration. The configurations
// written out below repeat this value as text, so a change here has to be made there too.
constexpr const char* kGameId = "4242";

// Gives each test its own folder, input and result slot. Time passes only through Frame and Wait,
// so no test sleeps, and a result reaches result_ only once the test calls Deliver on the service.
class LocalAdClientTest : public testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // Two random draws keep test processes that run at the same time out of each other's
        // folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("chroma-ads-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        Log::SetEcho(false);
        // Taking the log empties it, so the tests that count lines start from none.
        Log::Take();
        // The tests work out the corner button's place for this same size, and (960, 540) is its
        // centre.
        input_.SetScreenSize(1920, 1080);
    }
    void TearDown() override {
        Log::SetEcho(true);
        // With an error code, a folder that can't be removed doesn't throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path Write(const std::string& text) {
        const auto path = dir_ / "ads.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a service reads it.
        std::ofstream(path, std::ios::binary) << text;
        ConfigFile::Forget(); // the game reads its configuration once per process
        return path;
    }
    // A service over `placements` (the JSON object's inside), initialised with the right id.
    std::unique_ptr<LocalAdClient> Service(const std::string& placements) {
        auto ads =
            std::make_unique<LocalAdClient>(Write(std::string(R"({"gameId": ")") + kGameId +
                                                  R"(", "placements": {)" + placements + "}}"));
        ads->Initialize(kGameId, false);
        // Initialising takes effect on delivery; without this call the tests would get a service
        // where nothing is ever ready.
        ads->Deliver();
        return ads;
    }
    // A frame of `seconds` with the input fed since the last one.
    void Frame(LocalAdClient& ads, double seconds = 0.02) {
        input_.BeginFrame(seconds);
        ads.Update(seconds, input_);
    }
    void Wait(LocalAdClient& ads, double seconds) {
        // Ten steps of 0.1 add up to slightly less than 1, so without the small margin Wait(1)
        // would run an eleventh frame. With it 5.1 s is 51 frames, and 0 s is none.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            Frame(ads, 0.1);
        }
    }
    // Shows the placement; the result it ends with, once delivered.
    void Show(LocalAdClient& ads, const std::string& placement) {
        result_.reset();
        // The content claims to be showable whatever the service knows of the placement, so the
        // service itself has to turn a bad one down.
        ads.Show(AdPlacementContent{placement, true}, [this](AdResult r) { result_ = r; });
    }
    // Press and release each get a frame of their own. The same point twice is a tap; two
    // different points make a drag.
    void Tap(LocalAdClient& ads, float x, float y, float releaseX, float releaseY) {
        input_.MouseButton(true, x, y);
        Frame(ads);
        input_.MouseButton(false, releaseX, releaseY);
        Frame(ads);
    }

    std::filesystem::path dir_;
    Input input_;
    // Empty until a result is delivered, which tells a card that is still up from one that ended
    // in whatever way.
    std::optional<AdResult> result_;
};

TEST_F(LocalAdClientTest, ABrokenConfigurationLogsOneLineWithItsPlaceAndNothingIsEverReady) {
    struct Case {
        const char* what;
        std::optional<std::string> text; // none: no file at all
        const char* place;
    };
    // The last column is text the log line has to hold: a reason where the file can't be read or
    // parsed, a dotted key path where a value is wrong. In the overflow case 1e400 fills columns
    // 55 to 59, and the reported column 59 is its last character.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "cannot be read"},
        {"folder", "folder", "is a folder"},
        {"not JSON", R"({"gameId": "4242", )", "not valid JSON"},
        {"a number no double holds",
         R"({"gameId": "4242", "placements": {"video": {"length": 1e400}}})",
         "ads.json:1:59: is not valid JSON: number overflow parsing '1e400'"},
        {"not an object", R"(["video"])", "JSON object"},
        {"no id", R"({"placements": {}})", "gameId"},
        {"placements a list", R"({"gameId": "4242", "placements": []})", "placements"},
        {"bad kind", R"({"gameId": "4242", "placements": {"video": {"kind": "popup"}}})",
         "placements.video.kind"},
        {"length a text",
         R"({"gameId": "4242", "placements": {"video": {"kind": "video", "length": "15"}}})",
         "placements.video.length"},
        {"fill above 1",
         R"({"gameId": "4242", "placements": {"video": {"kind": "video", "fill": 1.5}}})",
         "placements.video.fill"},
        {"skip after the end",
         R"({"gameId": "4242", "placements": {"video": {"kind": "video", "length": 3,
             "skipAfter": 5}}})",
         "placements.video.skipAfter"},
        {"unknown key",
         R"({"gameId": "4242", "placements": {"video": {"kind": "video", "skipable": true}}})",
         "placements.video.skipable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir_ / "ads.json";
        // The case before may have left a file or a folder under this name; remove_all clears
        // either.
        std::filesystem::remove_all(path);
        // The cases without a file never call Write, so the remembered configuration has to be
        // dropped here as well.
        ConfigFile::Forget();
        // This text is a marker and not file content: it asks for a folder where the file should
        // be.
        if (c.text && *c.text == "folder") {
            std::filesystem::create_directories(path);
        } else if (c.text) {
            Write(*c.text);
        }
        // From here to the next Take only the constructor runs, so the one line counted below is
        // the one from loading the configuration.
        Log::Take();
        LocalAdClient ads(path);
        const auto lines = Log::Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
        EXPECT_NE(lines[0].text.find(path.string()), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.place), std::string::npos) << lines[0].text;
        EXPECT_FALSE(ads.Configured());

        ads.Initialize(kGameId, false);
        ads.Deliver();
        // The id is right and 30 s go by, so a placement that merely needed time would show up as
        // ready here.
        Wait(ads, 30);
        EXPECT_FALSE(ads.IsReady("video"));
        EXPECT_FALSE(ads.PlacementContent("video"));
        Show(ads, "video");
        ads.Deliver();
        // An empty result_ is not equal to Failed, so this also checks that the handler was called
        // at all. A caller waiting for its result gets one even from a broken service.
        EXPECT_EQ(result_, AdResult::Failed);
        EXPECT_FALSE(ads.HoldsScreen());
    }
}

TEST_F(LocalAdClientTest, TheShippedConfigurationOffersEveryPlacementOfTheGame) {
    // Reads the real file from the source tree, so editing config/ads.json can fail this test.
    const auto shipped = std::filesystem::path(CHROMA_SOURCE_DIR) / "config" / "ads.json";
    const auto config = engine::AdConfig::Load(shipped);
    ASSERT_TRUE(config) << config.error().Message();
    for (const char* name : {"video", "rewardedVideo", "InterAds", "Menu_ad1", "Menu_ad2",
                             "Menu_ad3", "DuringLevel"}) {
        SCOPED_TRACE(name);
        // The assertion keeps at() below from throwing on a name that isn't there.
        ASSERT_TRUE(config->placements.count(name));
        const auto& p = config->placements.at(name);
        const bool banner = std::string(name) == "DuringLevel";
        EXPECT_EQ(p.kind, banner ? engine::AdPlacementConfig::Kind::Banner
                                 : engine::AdPlacementConfig::Kind::Video);
        if (!banner) {
            // The rewarded advert has to be watched to its end; every other video in the list may
            // be skipped.
            EXPECT_EQ(p.skippable, std::string(name) != "rewardedVideo");
            if (p.skippable) {
                EXPECT_EQ(p.skipAfter, 5);
            }
        }
        // A fill of 0 would mean an advert is never found.
        EXPECT_GT(p.fill, 0);
    }
}

TEST_F(LocalAdClientTest, APlacementIsReadyAfterItsWaitAndAgainAfterEachShow) {
    auto ads = std::make_unique<LocalAdClient>(
        Write(R"({"gameId": "4242", "placements": {"video": {"kind": "video", "length": 3,
              "readyAfterInit": 2, "readyAfterShow": 5}}})"));
    // Waits longer than the 2 s of readyAfterInit, so time counted before initialising would show
    // up as a placement that is ready too early.
    Wait(*ads, 5);
    EXPECT_FALSE(ads->IsInitialized());
    EXPECT_FALSE(ads->IsReady("video")) << "nothing is ready before initialising";

    ads->Initialize("someone else", false);
    ads->Deliver();
    EXPECT_FALSE(ads->IsInitialized());
    EXPECT_EQ(Log::Take().size(), 1u) << "an id that is not the configured one is logged";

    ads->Initialize(kGameId, false);
    EXPECT_FALSE(ads->IsInitialized()) << "initialising takes effect on delivery";
    ads->Deliver();
    EXPECT_TRUE(ads->IsInitialized());
    // 1.9 s and then 0.2 s more put the checks at 1.9 s and 2.1 s, either side of the 2 s wait.
    Wait(*ads, 1.9);
    EXPECT_FALSE(ads->IsReady("video"));
    Wait(*ads, 0.2);
    EXPECT_TRUE(ads->IsReady("video"));

    Show(*ads, "video");
    EXPECT_TRUE(ads->HoldsScreen());
    EXPECT_FALSE(ads->IsReady("video"));
    // The advert is 3 s long, so it has played out, and Escape closes it as Finished and not as
    // Skipped.
    Wait(*ads, 3);
    input_.Key(InputKey::Escape, true);
    Frame(*ads);
    input_.Key(InputKey::Escape, false);
    EXPECT_FALSE(ads->HoldsScreen());
    EXPECT_FALSE(result_) << "results wait for the delivery phase";
    ads->Deliver();
    EXPECT_EQ(result_, AdResult::Finished);
    // The 5 s run from the closing of the card. Counted from the show, about 7.9 s would have
    // passed by the end of this wait and the placement would be ready. The next wait brings the
    // count to 5.1 s.
    Wait(*ads, 4.9);
    EXPECT_FALSE(ads->IsReady("video"));
    Wait(*ads, 0.2);
    EXPECT_TRUE(ads->IsReady("video"));
}

TEST_F(LocalAdClientTest, TheFillRateDecidesWhichAsksFindAnAdvertFromTheSeededSource) {
    // Gives the tenths of a second until the placement is first ready, or -1 if that doesn't
    // happen within 60 s. Each call builds a new service, so runs share nothing but the seed
    // passed in.
    auto readyAfter = [&](double fill, uint64_t seed) {
        auto ads = Service(R"("video": {"kind": "video", "fill": )" + std::to_string(fill) + "}");
        ads->SeedFillDraws(seed);
        for (int tenths = 0; tenths < 600; ++tenths) {
            if (ads->IsReady("video")) return tenths;
            Frame(*ads, 0.1);
        }
        return -1;
    };
    // With a fill of 1 the first ask finds an advert, so the placement is ready before any frame
    // has run.
    EXPECT_EQ(readyAfter(1, 7), 0);
    EXPECT_EQ(readyAfter(0, 7), -1);
    std::vector<int> times;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        const int t = readyAfter(0.25, seed);
        EXPECT_EQ(t, readyAfter(0.25, seed)) << "the same seed, the same answers";
        times.push_back(t);
    }
    // If each first ask succeeded, all twelve times would be 0 and the largest would equal the
    // smallest. A difference shows that at least one seed missed and had to ask again.
    EXPECT_NE(*std::max_element(times.begin(), times.end()),
              *std::min_element(times.begin(), times.end()))
        << "a partial fill misses some asks";
    // The asks draw from the service's own stream, never from the game's.
    engine::Random::Seed(5);
    // This is the first number after seeding with 5. The second half seeds with 5 again, runs a
    // service that has to draw, and expects the same number; one draw taken from the game's stream
    // would shift it. The wide range makes a match by chance very unlikely.
    const int first = engine::Random::Range(0, 1 << 30);
    engine::Random::Seed(5);
    readyAfter(0.25, 3);
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), first);
}

TEST_F(LocalAdClientTest, TheCardsButtonSkipsOrClosesOnlyWhenItMay) {
    const AdCard::Box button = AdCard::CornerButton(1920, 1080);
    // The centre of the button, so rounding at its edges plays no part.
    const float bx = button.left + button.width / 2, by = button.top + button.height / 2;
    enum class Act { Escape, PadB, TapButton, DragOff, TapElsewhere };
    struct Case {
        const char* placement;
        double watched;
        Act act;
        std::optional<AdResult> result; // none: the card stays up
    };
    const char* skippable = "skippable";
    const char* rewarded = "rewarded";
    // Both adverts last 10 s, and only the first may be skipped, from 5 s on. At 4 s nothing
    // closes it, at 5.1 s it ends as Skipped, and at 10 s as Finished. The rewarded one stays up
    // at 9 s and closes at 10 s. A press that ends off the button, or a tap elsewhere, changes
    // nothing at any of the times tried.
    const std::vector<Case> cases = {
        {skippable, 4.0, Act::Escape, std::nullopt},
        {skippable, 4.0, Act::TapButton, std::nullopt},
        {skippable, 5.1, Act::Escape, AdResult::Skipped},
        {skippable, 5.1, Act::PadB, AdResult::Skipped},
        {skippable, 5.1, Act::TapButton, AdResult::Skipped},
        {skippable, 5.1, Act::DragOff, std::nullopt},
        {skippable, 5.1, Act::TapElsewhere, std::nullopt},
        {skippable, 10.0, Act::TapButton, AdResult::Finished},
        {rewarded, 9.0, Act::Escape, std::nullopt},
        {rewarded, 9.0, Act::TapButton, std::nullopt},
        {rewarded, 10.0, Act::Escape, AdResult::Finished},
        {rewarded, 10.0, Act::TapButton, AdResult::Finished},
        {rewarded, 10.0, Act::TapElsewhere, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placement) + " after " + std::to_string(c.watched) + " s, act " +
                     std::to_string(static_cast<int>(c.act)));
        // A new service for each case, so no readyAfterShow wait from the case before gets in the
        // way. "rewarded" leaves out "skippable", which makes it one that can't be skipped.
        auto ads = Service(R"("skippable": {"kind": "video", "length": 10, "skippable": true,
                                 "skipAfter": 5},
                              "rewarded": {"kind": "video", "length": 10})");
        Show(*ads, c.placement);
        ASSERT_TRUE(ads->HoldsScreen());
        Wait(*ads, c.watched);
        switch (c.act) {
        case Act::Escape:
            input_.Key(InputKey::Escape, true);
            Frame(*ads);
            // The input is shared by all cases, so a key left down would carry over into the next
            // one. The extra frame after the switch takes in this release.
            input_.Key(InputKey::Escape, false);
            break;
        case Act::PadB:
            input_.PadButton(engine::GamepadButton::B, true);
            Frame(*ads);
            input_.PadButton(engine::GamepadButton::B, false);
            break;
        case Act::TapButton:
            Tap(*ads, bx, by, bx, by);
            break;
        case Act::DragOff:
            // Pressed on the button and let go at the centre of the screen, as when a player
            // changes their mind.
            Tap(*ads, bx, by, 960, 540);
            break;
        case Act::TapElsewhere:
            Tap(*ads, 960, 540, 960, 540);
            break;
        }
        Frame(*ads);
        ads->Deliver();
        EXPECT_EQ(result_, c.result);
        // A card is either still up or has a result, never both and never neither.
        EXPECT_EQ(ads->HoldsScreen(), !c.result.has_value());
    }
}

TEST_F(LocalAdClientTest, TheRingSitsOnTheCornerButtonWhileItIsOneToPress) {
    auto ads = Service(R"("skippable": {"kind": "video", "length": 10, "skippable": true,
                             "skipAfter": 5})");
    // Press and release in separate frames, so each call is one full key stroke.
    auto key = [&](InputKey k) {
        input_.Key(k, true);
        Frame(*ads);
        input_.Key(k, false);
        Frame(*ads);
    };
    Show(*ads, "skippable");
    // Before the skip is allowed Return does nothing; after it, the first Return shows the
    // ring and the next skips. The keys' finger on the button is no tap.
    key(InputKey::Enter);
    Wait(*ads, 5.1);
    input_.ParkVirtualFinger(
        {AdCard::CornerButton(1920, 1080).left + 5, AdCard::CornerButton(1920, 1080).top + 5});
    // Were the early Enter counted as the first press, this one would already skip. Space only
    // brings up the ring and the Enter after it skips, so either key serves for either step.
    key(InputKey::Space);
    ads->Deliver();
    EXPECT_FALSE(result_);
    key(InputKey::Enter);
    ads->Deliver();
    EXPECT_EQ(result_, AdResult::Skipped);
}

TEST_F(LocalAdClientTest, ACardAskedForUnderAnotherServicesDialogWaitsForItsAnswer) {
    // Another service's dialog, up until answered.
    struct Dialog : engine::ScreenOverlay {
        // Clearing this flag stands for the player's answer; the dialog itself stays registered
        // until the end.
        bool up = true;
        bool TakesInput() const override { return up; }
        void HandleInput(const Input&) override {}
        void Update(float) override {}
        void Draw(engine::Canvas&) override {}
    } dialog;
    engine::ScreenOverlay::Add(&dialog);
    auto ads = Service(R"("inter": {"kind": "video", "length": 5, "skippable": true,
                          "skipAfter": 0})");
    // The show is accepted but the card is held back, so the screen stays with the dialog while
    // the advert already counts as used.
    Show(*ads, "inter");
    Frame(*ads);
    EXPECT_FALSE(ads->HoldsScreen());
    EXPECT_FALSE(ads->IsReady("inter")) << "the advert is taken";
    // A second show meanwhile fails, as one over an open card does.
    std::optional<AdResult> second;
    ads->Show(AdPlacementContent{"inter", true}, [&](AdResult r) { second = r; });
    ads->Deliver();
    EXPECT_EQ(second, AdResult::Failed);
    // Answered: the card opens on the next frame and plays out as usual.
    dialog.up = false;
    Frame(*ads);
    EXPECT_TRUE(ads->HoldsScreen());
    // With a skipAfter of 0 the card can be closed as soon as it opens. That is well before its 5
    // s are over, hence Skipped.
    input_.Key(InputKey::Escape, true);
    Frame(*ads);
    ads->Deliver();
    EXPECT_EQ(result_, AdResult::Skipped);
    // The address of a local was registered, so it has to be removed before the test returns. Only
    // EXPECT checks stand between Add and here, since a failed ASSERT would return early and leave
    // the address behind.
    engine::ScreenOverlay::Remove(&dialog);
}

TEST_F(LocalAdClientTest, ShowsThatCannotPlayFailAndLeaveTheScreenAlone) {
    // Three ways to be refused: "late" is still within its 60 s wait, "nowhere" is not configured,
    // and "DuringLevel" is a banner. "video" is ready at once and serves for the second half.
    auto ads = Service(R"("video": {"kind": "video", "readyAfterShow": 60},
                          "late": {"kind": "video", "readyAfterInit": 60},
                          "DuringLevel": {"kind": "banner"})");
    EXPECT_FALSE(ads->PlacementContent("nowhere"));
    const auto banner = ads->PlacementContent("DuringLevel");
    ASSERT_TRUE(banner);
    // An unknown placement has no content at all, while a banner has content marked as not
    // showable, so callers have to check both.
    EXPECT_FALSE(banner->showable) << "a banner is not a video to show";
    for (const char* placement : {"late", "nowhere", "DuringLevel"}) {
        SCOPED_TRACE(placement);
        Show(*ads, placement);
        EXPECT_FALSE(ads->HoldsScreen());
        ads->Deliver();
        EXPECT_EQ(result_, AdResult::Failed);
    }
    // A second show while a card is up fails; the card goes on.
    Show(*ads, "video");
    std::optional<AdResult> second;
    ads->Show(AdPlacementContent{"video", true}, [&](AdResult r) { second = r; });
    // Only the refused show has a result to deliver; the handler of the open card has to stay
    // waiting.
    ads->Deliver();
    EXPECT_EQ(second, AdResult::Failed);
    EXPECT_TRUE(ads->HoldsScreen());
    EXPECT_FALSE(result_);

    // Every ask and answer is in the notebook.
    const auto calls = ads->Notebook()->Take();
    // Calling back() on an empty list is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(calls.empty());
    // The last thing that happened was the refused second show being answered, so its result is
    // the last entry.
    EXPECT_EQ(calls.back()["op"], "result");
    EXPECT_EQ(calls.back()["result"], "failed");
}

TEST_F(LocalAdClientTest, TheBannerShowsWhileAskedForAndKeepsItsAdvertWhenHiddenSo) {
    auto ads = std::make_unique<LocalAdClient>(
        Write(R"({"gameId": "4242", "placements": {"DuringLevel": {"kind": "banner",
              "readyAfterInit": 1, "readyAfterShow": 4}}})"));
    // The request is remembered: the banner comes up further down, after initialising and the 1 s
    // wait, without a second ShowBanner.
    ads->ShowBanner("DuringLevel");
    EXPECT_FALSE(ads->BannerVisible()) << "not before the service is initialised";
    ads->Initialize(kGameId, false);
    ads->Deliver();
    EXPECT_FALSE(ads->BannerVisible());
    Wait(*ads, 1.1);
    EXPECT_TRUE(ads->BannerVisible());
    ads->HideBanner(true);
    EXPECT_FALSE(ads->BannerVisible());
    ads->ShowBanner("DuringLevel");
    EXPECT_TRUE(ads->BannerVisible()) << "the kept advert comes back at once";
    // Passing false gives the advert up, so the 4 s of readyAfterShow start, and 4.1 s later the
    // banner is back by itself. Passing true above kept it, and no wait was needed.
    ads->HideBanner(false);
    ads->ShowBanner("DuringLevel");
    EXPECT_FALSE(ads->BannerVisible()) << "a dropped advert needs a new ask";
    Wait(*ads, 4.1);
    EXPECT_TRUE(ads->BannerVisible());
    EXPECT_FALSE(ads->HoldsScreen()) << "a banner never holds the screen";
}

TEST_F(LocalAdClientTest, TheCardCoversTheWholeScreenAndTheBannerOnlyItsStrip) {
    auto ads = Service(R"("video": {"kind": "video", "skippable": true, "skipAfter": 2},
                          "DuringLevel": {"kind": "banner"})");
    auto canvas = engine::Canvas::Offscreen(960, 540);
    ASSERT_TRUE(canvas);
    // A colour the adverts don't use: a pixel that still has it after drawing was not painted
    // over.
    const engine::Color clear = engine::Color::Hex(0xff00ff);
    const uint32_t magenta = clear.ToPixel();
    // Counts the sampled pixels that were left unpainted. Looking at every third pixel both ways
    // keeps it quick, 320 by 180 samples for the whole canvas, but a gap one or two pixels wide
    // can slip through.
    auto countClear = [&](float left, float top, float w, float h) {
        const engine::Image image = canvas->Capture();
        int n = 0;
        for (int y = static_cast<int>(top); y < static_cast<int>(top + h); y += 3)
            for (int x = static_cast<int>(left); x < static_cast<int>(left + w); x += 3)
                n += image.At(x, y) == magenta;
        return n;
    };
    ads->ShowBanner("DuringLevel");
    canvas->Clear(clear);
    ads->DrawOver(*canvas);
    // The size has to be that of the canvas, or the strip checked would not be the strip drawn.
    const AdCard::Box strip = AdCard::Banner(960, 540, engine::BannerPosition::BottomCenter);
    EXPECT_EQ(countClear(strip.left, strip.top, strip.width, strip.height), 0);
    EXPECT_GT(countClear(0, 0, 960, strip.top - 1), 0) << "the game shows above the banner";
    // The strip reaches exactly to the bottom edge, with no line of the game below it.
    EXPECT_EQ(strip.top + strip.height, 540);

    Show(*ads, "video");
    // The waits add up, so the card is drawn at 0, 3 and 33 s: before skipping is allowed at 2 s,
    // after it, and long after. It stays up throughout because nothing presses its button.
    for (double watched : {0.0, 3.0, 30.0}) {
        Wait(*ads, watched);
        canvas->Clear(clear);
        ads->DrawOver(*canvas);
        EXPECT_EQ(countClear(0, 0, 960, 540), 0) << "after " << watched << " s";
    }
}

} // namespace
