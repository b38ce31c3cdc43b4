/*
 * Drives a scriptable advertising client through its public calls and checks the answers it gives,
 * the calls it records and the moment its results arrive. A JSON script sets what the client says
 * about readiness, content and results. Show and Initialize only queue their outcome, and Deliver
 * makes it take effect, so the tests go in the order script, call, Deliver, check. TakeCalls hands
 * over the recorded calls as JSON and empties the record. The last test turns to the one client
 * installed for the whole process.
 */
#include "engine/ads/FakeAdClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

using engine::AdClient;
using engine::AdPlacementContent;
using engine::AdResult;
using engine::BannerPosition;
using engine::FakeAdClient;
using nlohmann::json;

namespace {

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the calling
// test still runs on.
void Script(FakeAdClient& ads, const char* text) {
    const auto applied = ads.ApplyScript(json::parse(text));
    ASSERT_TRUE(applied) << applied.error().Message();
}

TEST(FakeAdClientTest, AnswersAsToldAndDeliversResultsOnlyOnDeliver) {
    FakeAdClient ads;
    Script(ads, R"({"do":"ads","t":2,"ready":{"video":true,"rewardedVideo":false},
                    "content":{"Menu_ad1":"other","Menu_ad2":"none"},"result":"skipped"})");

    EXPECT_TRUE(ads.IsReady("video"));
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));
    // The script doesn't name this placement, and an unnamed one is not ready.
    EXPECT_FALSE(ads.IsReady("InterAds"));
    auto content = ads.PlacementContent("video");
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->showable);
    // "other" gives content that exists but can't be shown, while "none" gives no content at all.
    // A placement left out of "content", such as video above, has a showable advert.
    EXPECT_FALSE(ads.PlacementContent("Menu_ad1")->showable);
    EXPECT_FALSE(ads.PlacementContent("Menu_ad2"));

    std::vector<AdResult> results;
    ads.Show(*content, [&](AdResult r) { results.push_back(r); });
    ads.Show(*content); // no handler: nothing to deliver
    EXPECT_TRUE(results.empty()) << "a result must never arrive inside the call";
    // Two shows were made, but the one without a handler queues nothing, so 1 is pending.
    EXPECT_EQ(ads.Pending(), 1u);
    ads.Deliver();
    EXPECT_EQ(results, std::vector<AdResult>{AdResult::Skipped});
    ads.Deliver();
    EXPECT_EQ(results.size(), 1u) << "each result is delivered once";

    ads.ShowBanner("DuringLevel");
    ads.SetBannerPosition(BannerPosition::BottomCenter);
    EXPECT_TRUE(ads.BannerVisible());
    ads.HideBanner(true);
    EXPECT_FALSE(ads.BannerVisible());

    // The whole record is compared, so order and answers both count. Deliver, Pending and
    // BannerVisible leave no entry.
    EXPECT_EQ(ads.TakeCalls(), json::parse(R"([
        {"op":"isReady","placement":"video","answer":true},
        {"op":"isReady","placement":"rewardedVideo","answer":false},
        {"op":"isReady","placement":"InterAds","answer":false},
        {"op":"placementContent","placement":"video","answer":"advert"},
        {"op":"placementContent","placement":"Menu_ad1","answer":"other"},
        {"op":"placementContent","placement":"Menu_ad2","answer":null},
        {"op":"show","placement":"video","showable":true,"handler":true},
        {"op":"show","placement":"video","showable":true,"handler":false},
        {"op":"showBanner","placement":"DuringLevel"},
        {"op":"setBannerPosition","position":"bottomCenter"},
        {"op":"hideBanner","keep":true}
    ])"));
    EXPECT_EQ(ads.TakeCalls(), json::array());
}

TEST(FakeAdClientTest, UnshowableOrUnreadyContentFails) {
    FakeAdClient ads;
    Script(ads, R"({"ready":{"video":true},"result":"finished"})");
    std::vector<AdResult> results;
    auto record = [&](AdResult r) { results.push_back(r); };
    // Three shows, one reason each: video is ready but its content is not showable, Menu_ad3 is
    // showable but not ready, and the last is both, so it alone gets the scripted "finished". The
    // results keep the order of the shows.
    ads.Show(AdPlacementContent{"video", false}, record);
    ads.Show(AdPlacementContent{"Menu_ad3", true}, record);
    ads.Show(AdPlacementContent{"video", true}, record);
    ads.Deliver();
    EXPECT_EQ(results,
              (std::vector<AdResult>{AdResult::Failed, AdResult::Failed, AdResult::Finished}));
}

TEST(FakeAdClientTest, InitialisingTakesEffectOnDeliver) {
    FakeAdClient ads;
    ads.Initialize("1234567", false);
    EXPECT_FALSE(ads.IsInitialized());
    ads.Deliver();
    EXPECT_TRUE(ads.IsInitialized());

    FakeAdClient failing;
    Script(failing, R"({"initSucceeds":false})");
    failing.Initialize("1234567", false);
    failing.Deliver();
    EXPECT_FALSE(failing.IsInitialized());
    // A script sets the state at once, with no Initialize or Deliver in between.
    Script(failing, R"({"initialized":true})");
    EXPECT_TRUE(failing.IsInitialized());
    EXPECT_EQ(failing.TakeCalls()[0], json::parse(R"({"op":"initialize","gameId":"1234567",
                                                      "testMode":false})"));
}

TEST(FakeAdClientTest, AShowFromAHandlerIsDeliveredOnTheNextFrame) {
    FakeAdClient ads;
    Script(ads, R"({"ready":{"video":true}})");
    int delivered = 0;
    // The handler shows itself again, so it needs a std::function variable it can refer to by
    // name. It is captured by reference and has to outlive the deliveries.
    std::function<void(AdResult)> again = [&](AdResult) {
        ++delivered;
        if (delivered < 3) ads.Show({"video", true}, again);
    };
    ads.Show({"video", true}, again);
    // Frames 1, 2 and 3 each deliver one result, and the third asks for no more, so frame 4 still
    // reads 3. Were Deliver to run until its queue was empty, frame 1 would already read 3.
    for (int frame = 1; frame <= 4; ++frame) {
        ads.Deliver();
        EXPECT_EQ(delivered, std::min(frame, 3));
    }
}

TEST(FakeAdClientTest, ABadScriptIsRefusedWholeWithAClearReason) {
    // Each bad line also holds a good key, which must not slip through either.
    struct Case {
        const char* script;
        const char* reason;
    };
    const Case cases[] = {
        {R"([1,2])", "must be a JSON object"},
        {R"({"initialized":true,"redy":{"video":true}})", "unknown key \"redy\""},
        {R"({"initialized":true,"ready":["InterAds"]})", "\"ready\" must be an object"},
        {R"({"initialized":true,"ready":{"InterAds":"yes"}})",
         "\"ready\" of \"InterAds\" must be true or false"},
        {R"({"initialized":true,"content":{"video":"banner"}})", "\"content\" of \"video\""},
        {R"({"initialized":true,"result":"done"})", "\"result\" must be"},
        {R"({"initialized":true,"result":1})", "\"result\" must be"},
        {R"({"ready":{"InterAds":true},"initialized":1})", "\"initialized\" must be true or false"},
        {R"({"initialized":true,"reset":"yes"})", "\"reset\" must be true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        FakeAdClient ads;
        // Gives the client a state of its own, so the checks below can tell "unchanged" from
        // "reset to the defaults".
        Script(ads, R"({"ready":{"video":true}})");
        const auto applied = ads.ApplyScript(json::parse(c.script));
        ASSERT_FALSE(applied);
        const std::string error = applied.error().Message();
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(error.rfind("ads: ", 0), 0u) << error;
        EXPECT_TRUE(ads.IsReady("video"));
        EXPECT_FALSE(ads.IsReady("InterAds"));
        EXPECT_FALSE(ads.IsInitialized());
    }
}

TEST(FakeAdClientTest, ResetRestoresTheDefaults) {
    FakeAdClient ads;
    Script(ads, R"({"ready":{"video":true},"content":{"video":"none"},"initialized":true})");
    // The reset has to be applied before the other keys of its own script, or InterAds would be
    // wiped with the rest.
    Script(ads, R"({"reset":true,"ready":{"InterAds":true}})");
    EXPECT_FALSE(ads.IsReady("video"));
    EXPECT_TRUE(ads.IsReady("InterAds"));
    EXPECT_TRUE(ads.PlacementContent("video"));
    EXPECT_FALSE(ads.IsInitialized());
}

TEST(AdClientTest, AnInstalledClientUninstallsItselfWhenDestroyed) {
    {
        // The inner scope destroys the client before the last check, and nothing here uninstalls
        // it by hand.
        FakeAdClient ads;
        AdClient::Install(&ads);
        EXPECT_EQ(AdClient::Installed(), &ads);
    }
    EXPECT_EQ(AdClient::Installed(), nullptr);
}

} // namespace
