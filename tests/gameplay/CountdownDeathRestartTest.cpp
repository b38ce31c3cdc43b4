// The three behaviours that frame a run: the start countdown, the wreck that bursts after the
// ship is lost, and the buttons that play the scene again or leave to the main menu.

#include "engine/core/Entity.h"
#include "gameplay/DeadPlayer.h"
#include "gameplay/RestartLevel.h"
#include "gameplay/StartText.h"

#include "engine/base/Files.h"
#include "engine/base/Random.h"
#include "engine/core/Body.h"
#include "engine/core/Button.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "feedback/Shake.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

// Each behaviour runs in a small world stepped by hand, with no real clock, so lifetimes can be
// checked to the tick. FrameTest owns the world and steps it; the derived fixtures add what one
// behaviour needs, as entities, templates or scene files. The tests hold entities through
// references that turn false on removal, and freeze the time scale to see what still moves. The
// step of 1/64 s is exact in binary, so 256 steps add up to 4 s with no rounding error.
constexpr float kCountdownDt = 1.0f / 64;

class FrameTest : public testsupport::GameFolders {
protected:
    void SetUp() override {
        GameFolders::SetUp();
        // A fixed seed makes every random draw repeat from run to run.
        engine::Random::Seed(3);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Frame(kCountdownDt);
        }
    }
    // Built with the fixture, before SetUp runs, so scene files written there are read only once a
    // scene is loaded.
    engine::World world{engine::SceneLoader::Files()};
};

// Countdown ----------------------------------------------------------------------------------

class CountdownTest : public FrameTest {
protected:
    // The label must exist before StartText is added, because the placeholder text and black
    // colour are expected to be gone before any frame has run.
    void SetUp() override {
        FrameTest::SetUp();
        engine::Entity& root = world.CreateEntity("Countdown");
        label = world.CreateEntity("Text", &root).Add<engine::Label>();
        label->text = "placeholder";
        label->color = engine::Color::Black();
        root.Add<StartText>();
        countdown = &root;
    }
    engine::Label* label = nullptr;
    // Turns false once the countdown is removed; the plain label pointer is good only until then.
    engine::EntityRef countdown;
};

TEST_F(CountdownTest, CountsThreeTwoOneStartOverFourSecondsThenRemovesItself) {
    EXPECT_EQ(label->text, "");
    EXPECT_TRUE(label->color == engine::Color::White());

    // 64 ticks a second; the text by the time left after each tick.
    std::map<std::string, int> shown;
    // The map keeps counts but no order, so the first text shown is kept apart.
    std::string first;
    engine::Color previous = label->color;
    int flickers = 0;
    for (int tick = 1; tick <= 255; ++tick) {
        world.Frame(kCountdownDt);
        ASSERT_TRUE(countdown) << tick;
        if (first.empty()) {
            first = label->text;
        }
        shown[label->text]++;
        // The first tick compares with the white set before any frame. More than 250 changes in
        // 255 ticks leaves room for at most four repeats of a colour.
        flickers += label->color == previous ? 0 : 1;
        previous = label->color;
        EXPECT_FLOAT_EQ(label->color.a, 1);
        EXPECT_GE(engine::Color::Contrast(label->color, StartText::kBackdrop), StartText::kContrast)
            << tick;
    }
    EXPECT_EQ(first, "3");
    EXPECT_EQ(shown["3"], 64);
    EXPECT_EQ(shown["2"], 64);
    EXPECT_EQ(shown["1"], 64);
    // One tick short of the others: ticks 193 to 255 show it, and tick 256 removes the countdown.
    EXPECT_EQ(shown["Start!"], 63);
    EXPECT_GT(flickers, 250);

    // Taken while the label is still alive, since the raw pointer can't be tested after the
    // removal.
    const engine::Ref<engine::Label> text(label);
    world.Frame(kCountdownDt); // the time left reaches 0 on this tick
    EXPECT_FALSE(countdown);
    EXPECT_FALSE(text) << "removed with its children";
}

TEST_F(CountdownTest, StandsStillWhileTheTimeScaleIsZero) {
    // 70 ticks leave 4 - 70/64 = 2.906 s, which shows as "2".
    Frames(70);
    EXPECT_EQ(label->text, "2");
    world.time().timeScale = 0;
    Frames(1000);
    ASSERT_TRUE(countdown);
    EXPECT_EQ(label->text, "2");
    EXPECT_FLOAT_EQ(countdown->Get<StartText>()->destroytime, 4 - 70 * kCountdownDt);
    world.time().timeScale = 1;
    // The rest of the 256 ticks: the 1000 frozen frames must not have used up any of them.
    Frames(256 - 70);
    EXPECT_FALSE(countdown);
}

// Wreck --------------------------------------------------------------------------------------

class WreckTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        engine::Entity& camera = world.CreateEntity("Camera");
        camera.tag = "ScreenShake";
        shaker = camera.Add<Shake>();
        engine::Entity& wreck = world.CreateTemplate("Wreck");
        wreck.Add<engine::Body>();
        wreck.Add<DeadPlayer>()->DeadParticle = engine::TemplateRef("Burst");
        world.CreateTemplate("Burst");
    }
    // Gives the last live match, or null if there is none.
    engine::Entity* Burst() {
        engine::Entity* found = nullptr;
        world.ForEachLive([&](engine::Entity& e) { found = e.name == "Burst" ? &e : found; });
        return found;
    }
    Shake* shaker = nullptr;
};

TEST_F(WreckTest, DriftsAlongADiagonalAndBurstsWithinOneAndAHalfToThreeSeconds) {
    std::set<std::pair<bool, bool>> directions;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Seeding again on each pass ties direction, speed and fuse to the seed named in the
        // trace.
        engine::Random::Seed(seed);
        const engine::Vec3 start{2, -1, 0};
        engine::Entity* spawned = world.Spawn(engine::TemplateRef("Wreck"), start);
        ASSERT_NE(spawned, nullptr);
        engine::EntityRef wreck(spawned);
        auto* dead = spawned->Get<DeadPlayer>();
        world.Frame(kCountdownDt);
        EXPECT_EQ(dead->shake.Get(), shaker);
        ASSERT_EQ(dead->rb.Get(), spawned->Get<engine::Body>());
        const engine::Vec2 v = dead->rb->Velocity();
        EXPECT_FLOAT_EQ(std::abs(v.x), std::abs(v.y));
        EXPECT_GE(std::abs(v.x), 0.4f);
        EXPECT_LE(std::abs(v.x), 1.0f);
        directions.insert({v.x > 0, v.y > 0});
        // The first frame has already taken one step off the time, so it is added back to get the
        // fuse as drawn.
        const float fuse = dead->time + kCountdownDt;
        EXPECT_GE(fuse, 1.5f);
        EXPECT_LE(fuse, 3.0f);

        // Starts at 1 for the frame run above. The limit of 256 ticks is 4 s, past the longest
        // fuse, so a wreck that never bursts fails the test instead of hanging it.
        int ticks = 1;
        while (wreck && ticks < 64 * 4) {
            world.Frame(kCountdownDt);
            ++ticks;
        }
        EXPECT_FALSE(wreck);
        // Gone on the tick that runs the fuse out, far ahead of the end screen at 6.2 s.
        EXPECT_NEAR(ticks * kCountdownDt, fuse, kCountdownDt + 1e-4);
        engine::Entity* burst = Burst();
        ASSERT_NE(burst, nullptr);
        const engine::Vec3 moved = burst->Position() - start;
        // A positive product means the same sign, so this holds for whichever diagonal was drawn.
        EXPECT_GT(moved.x * v.x, 0) << "the burst is where the wreck drifted to";
        EXPECT_GT(moved.y * v.y, 0);
        // At the top speed of 1 a tick covers about 0.016, so the tolerance is roughly three ticks
        // of drift.
        EXPECT_NEAR(std::abs(moved.x), std::abs(v.x) * fuse, 0.05f);
        // Cleared before the next seed, or Burst() could find this one again.
        world.Destroy(*burst);
        world.Frame(kCountdownDt);
    }
    EXPECT_EQ(directions.size(), 4u) << "all four diagonals";
}

TEST_F(WreckTest, StandsStillWhileTheTimeScaleIsZeroAndBurstsWithoutAShaker) {
    // With the tag gone, no entity is tagged "ScreenShake", though the Shake component is still
    // there.
    world.FindByName("Camera")->tag.clear();
    engine::EntityRef wreck(world.Spawn(engine::TemplateRef("Wreck"), {0, 0, 0}));
    world.Frame(kCountdownDt);
    const float fuse = wreck->Get<DeadPlayer>()->time;
    const engine::Vec3 at = wreck->Position();
    world.time().timeScale = 0;
    // Ten seconds of frames, over three times the longest fuse.
    Frames(64 * 10);
    ASSERT_TRUE(wreck);
    EXPECT_FLOAT_EQ(wreck->Get<DeadPlayer>()->time, fuse);
    EXPECT_FLOAT_EQ(wreck->Position().x, at.x);
    world.time().timeScale = 1;
    // Three seconds and one tick cover even the longest fuse, whatever was drawn.
    Frames(64 * 3 + 1);
    EXPECT_FALSE(wreck);
    EXPECT_NE(Burst(), nullptr);
}

// Restart and exit ---------------------------------------------------------------------------

class RestartLevelTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        const std::string scene = R"({"entities": [
            {"name": "Buttons", "components": [{"type": "RestartLevel"}]},
            {"name": "Restart", "components": [{"type": "Button",
                "onClick": [{"target": "Buttons", "method": "Restart"}]}]},
            {"name": "Exit", "components": [{"type": "Button",
                "onClick": [{"target": "Buttons", "method": "Exit"}]}]}]})";
        WriteGameFile("scenes/Arena.json", scene);
        WriteGameFile("scenes/MainMenu.json", R"({"entities": [{"name": "Menu"}]})");
    }
    // The name must be in the loaded scene. Look the button up again after each load, as a reload
    // replaces the entities.
    engine::Button* ButtonNamed(const std::string& name) {
        return world.FindByName(name)->Get<engine::Button>();
    }
};

TEST_F(RestartLevelTest, RestartLoadsTheActiveSceneAgainAndExitLoadsTheMainMenu) {
    ASSERT_TRUE(world.LoadSceneNow("Arena"));
    engine::EntityRef before(world.FindByName("Buttons"));
    world.time().timeScale = 0; // as the end screen leaves it
    EXPECT_TRUE(ButtonNamed("Restart")->Click());
    // The click only asks for the load; the checks come after a frame, which must carry it out
    // even at time scale 0.
    world.Frame(kCountdownDt);
    EXPECT_EQ(world.SceneName(), "Arena");
    EXPECT_FALSE(before) << "a fresh copy of the scene";
    EXPECT_NE(world.FindByName("Buttons"), nullptr);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0) << "left to the reloaded run controller";

    EXPECT_TRUE(ButtonNamed("Exit")->Click());
    world.Frame(kCountdownDt);
    EXPECT_EQ(world.SceneName(), "MainMenu");
    EXPECT_NE(world.FindByName("Menu"), nullptr);
}

} // namespace
