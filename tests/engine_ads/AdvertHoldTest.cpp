// A full-screen advert of the local advertising service over a running world: the game stands
// still beneath it with its sounds silenced, hears of the app pause and the resume, and the
// tap that closes the card never reaches the game's own buttons.

#include "engine/ads/AdCard.h"
#include "engine/ads/LocalAdClient.h"
#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"
#include "engine/core/Button.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/UiRect.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Counts what reaches the game: ticks, clicks on its button, and each pause or resume in the order
// it was reported.
class Watcher : public Behaviour {
    CHROMA_COMPONENT(Watcher)
public:
    int ticks = 0;
    int clicks = 0;
    std::vector<bool> pauses;
    void Tick(float) override { ++ticks; }
    void ApplicationPause(bool paused) override { pauses.push_back(paused); }
    void Click() { ++clicks; }
};
// The button finds its handler by the strings "Watcher" and "Click", so the method is registered
// here under the same name that onClick uses.
CHROMA_REGISTER(Watcher, [](ClassInfo<Watcher>& c) { c.Method("Click", &Watcher::Click); })

class AdvertHoldTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // Two random numbers in the name keep test processes running at the same time out of each
        // other's directory.
        dir_ = std::filesystem::temp_directory_path() /
               ("chroma-hold-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "ads.json")
            << R"({"gameId": "1", "placements": {"video": {"kind": "video", "length": 4,
                   "skippable": true, "skipAfter": 1}}})";
        Log::SetEcho(false);
        // The client is built only now, after the placement file it is given has been written.
        ads_.emplace(dir_ / "ads.json");
        AdClient::Install(&*ads_);
        ads_->Initialize("1", false);

        world_.systems().screenWidth = 1920;
        world_.systems().screenHeight = 1080;
        input().SetScreenSize(1920, 1080);
        // A level other than 0 or 1, so the last volume check can tell a restored setting from
        // silence or full volume.
        world_.systems().audio().SetMasterVolume(0.7f);
        // A game button right under the card's corner button.
        Entity& e = world_.CreateEntity("Game");
        watcher_ = e.Add<Watcher>();
        // The button takes its size and position from the card's own layout, so one tap point hits
        // either of them, whichever is up.
        const AdCard::Box corner = AdCard::CornerButton(1920, 1080);
        auto rect = std::make_unique<UiRect>();
        rect->anchor = {0, 0};
        rect->pivot = {0, 0};
        rect->size = {corner.width, corner.height};
        e.AddComponent(std::move(rect));
        e.SetLocalPosition({corner.left, corner.top, 0});
        Button* button = e.Add<Button>();
        button->onClick.push_back({EntityRef(&e), "Watcher", "Click"});
        cornerX_ = corner.left + corner.width / 2;
        cornerY_ = corner.top + corner.height / 2;
        Frame();
    }
    void TearDown() override {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before that
        // member is destroyed.
        AdClient::Install(nullptr);
        Log::SetEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Input& input() { return world_.systems().input(); }
    void Frame() {
        input().BeginFrame(0.02);
        world_.Frame(0.02f);
    }
    // Press and release each get their own frame, so one tap takes two frames, or 0.04 s.
    void Tap() {
        input().MouseButton(true, cornerX_, cornerY_);
        Frame();
        input().MouseButton(false, cornerX_, cornerY_);
        Frame();
    }

    std::filesystem::path dir_;
    std::optional<LocalAdClient> ads_;
    World world_{SceneLoader::Files()};
    Watcher* watcher_ = nullptr;
    float cornerX_ = 0, cornerY_ = 0;
};

TEST_F(AdvertHoldTest, TheGameStandsStillAndSilentUnderTheCardAndTheClosingTapIsTheCards) {
    Tap();
    ASSERT_EQ(watcher_->clicks, 1) << "the game's button is where the card's will be";
    ASSERT_TRUE(ads_->IsReady("video"));
    std::optional<AdResult> result;
    ads_->Show(AdPlacementContent{"video", true}, [&](AdResult r) { result = r; });

    // Taken after Show but before any frame runs, so the equality checks below fail on even a
    // single tick under the card.
    const int ticks = watcher_->ticks;
    const float time = world_.time().time;
    const uint64_t frames = world_.time().frameCount;
    // 100 frames of 0.02 s make 2 s: past the 1 s after which the advert may be skipped, short of
    // its full 4 s.
    for (int i = 0; i < 100; ++i) {
        Frame();
    }
    EXPECT_EQ(watcher_->ticks, ticks);
    EXPECT_EQ(world_.time().time, time);
    EXPECT_EQ(world_.time().frameCount, frames);
    EXPECT_EQ(world_.systems().audio().MasterVolume(), 0);
    // Exactly one entry: the pause is reported once, not again in each held frame.
    EXPECT_EQ(watcher_->pauses, std::vector<bool>{true});
    EXPECT_TRUE(world_.HeldByService());

    Tap(); // skips: the card has been up 2 s
    EXPECT_FALSE(ads_->HoldsScreen());
    // The card is already gone, but the callback has not run yet; the result waits for the next
    // frame.
    EXPECT_FALSE(result);
    Frame(); // the game's first frame again
    EXPECT_EQ(watcher_->clicks, 1) << "the tap on the card never reached the game";
    EXPECT_EQ(result, AdResult::Skipped) << "delivered in the first frame of the game again";
    EXPECT_EQ(watcher_->pauses, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(world_.systems().audio().MasterVolume(), 0.7f);
    EXPECT_GT(watcher_->ticks, ticks);
    Tap();
    EXPECT_EQ(watcher_->clicks, 2) << "the game's button works again";
}

} // namespace
