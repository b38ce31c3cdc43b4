// The service slots as the frame, the renderer and the state line run them: the advertising
// slot before the games slot, a hold by either stands the world still, and a client gone from
// its slot is no longer visited; one that covers the screen leaves the scene undrawn.

#include "engine/core/FrameService.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/CallRecorder.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneRenderer.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/StateLine.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/render/Canvas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> serviceJournal;

class Counter : public Behaviour {
    CHROMA_COMPONENT(Counter)
public:
    int ticks = 0;
    std::vector<bool> pauses;
    void Tick(float) override { ++ticks; }
    void ApplicationPause(bool paused) override { pauses.push_back(paused); }
};
CHROMA_REGISTER(Counter)

class Service : public FrameService {
public:
    Service(Slot slot, std::string name) : name_(std::move(name)) { Install(slot, this); }
    ~Service() override = default;
    void Deliver() override { serviceJournal.push_back(name_ + " deliver"); }
    bool HoldsScreen() const override { return holds; }
    void Update(double, const Input&) override { serviceJournal.push_back(name_ + " update"); }
    CallRecorder* Notebook() override { return &notes; }
    bool CoversScreen() const override { return covers; }
    void DrawOver(Canvas& canvas) override {
        if (covers) canvas.FillRect(0, 0, float(canvas.Width()), float(canvas.Height()), {});
    }

    bool holds = false;
    bool covers = false;
    CallRecorder notes;

private:
    std::string name_;
};

TEST(FrameServiceTest, SlotsRunInOrderAndAHoldByEitherStandsTheWorldStill) {
    serviceJournal.clear();
    World world{SceneLoader::Files()};
    Counter* counter = world.CreateEntity("counter").Add<Counter>();
    world.systems().audio().SetMasterVolume(0.5f);
    // Installed games first: the order is the slots', not the installs'.
    Service games(FrameService::Slot::Games, "games");
    Service ads(FrameService::Slot::Ads, "ads");

    world.Frame(0.02f);
    EXPECT_EQ(serviceJournal, (std::vector<std::string>{"ads update", "games update", "ads deliver",
                                                        "games deliver"}));
    EXPECT_EQ(counter->ticks, 1);

    serviceJournal.clear();
    games.holds = true;
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_EQ(serviceJournal, (std::vector<std::string>{"ads update", "games update", "ads update",
                                                        "games update"}))
        << "a held frame updates the services and delivers nothing";
    EXPECT_EQ(counter->ticks, 1);
    EXPECT_TRUE(world.HeldByService());
    EXPECT_EQ(world.systems().audio().MasterVolume(), 0);

    games.holds = false;
    world.Frame(0.02f);
    EXPECT_EQ(counter->ticks, 2);
    EXPECT_EQ(counter->pauses, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(world.systems().audio().MasterVolume(), 0.5f);
}

TEST(FrameServiceTest, TheStateLineTakesEachSlotsNotebookAndAGoneClientLeavesItsSlot) {
    World world{SceneLoader::Files()};
    std::optional<Service> ads(std::in_place, FrameService::Slot::Ads, "ads");
    ads->notes.Record({{"op", "isReady"}});
    nlohmann::json line = StateLine::Take(world);
    EXPECT_EQ(line["ads"], nlohmann::json::parse(R"([{"op": "isReady"}])"));
    EXPECT_EQ(line["games"], nlohmann::json::array());
    EXPECT_EQ(ads->notes.Size(), 0u);

    ads.reset();
    EXPECT_EQ(FrameService::Installed(FrameService::Slot::Ads), nullptr);
    serviceJournal.clear();
    world.Frame(0.02f);
    EXPECT_TRUE(serviceJournal.empty());
    EXPECT_EQ(StateLine::Take(world)["ads"], nlohmann::json::array());
}

} // namespace

// A service that covers the screen (a full-screen advert card on its opaque backdrop) hides the
// whole scene, so none of it is drawn beneath what the service draws; once it stops covering,
// the scene is drawn again.
TEST(FrameServiceTest, AServiceThatCoversTheScreenLeavesTheSceneUndrawn) {
    World world{SceneLoader::Files()};
    world.systems().screenWidth = 64;
    world.systems().screenHeight = 64;
    world.CreateEntity("Camera").Add<Camera>();
    world.CreateEntity("Sprite").Add<SpriteDisplay>()->picture = "white";
    Service ads(FrameService::Slot::Ads, "ads");
    auto canvas = Canvas::Offscreen(64, 64);
    ASSERT_NE(canvas, nullptr);
    std::vector<Canvas::Drawn> calls;
    canvas->Record(&calls);
    auto kinds = [&] {
        calls.clear();
        SceneRenderer::Draw(world, *canvas);
        std::vector<Canvas::Drawn::Kind> out;
        for (const Canvas::Drawn& call : calls)
            out.push_back(call.kind);
        return out;
    };
    using K = Canvas::Drawn::Kind;
    EXPECT_EQ(kinds(), std::vector<K>{K::Picture});
    ads.covers = true;
    EXPECT_EQ(kinds(), std::vector<K>{K::Fill});
    ads.covers = false;
    EXPECT_EQ(kinds(), std::vector<K>{K::Picture});
}
