// The registry behaviour: when it loads and saves, and that nothing is lost between scenes.

#include "SaveFixtures.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "gameplay/PauseMenu.h"
#include "state/GameSaveLoad.h"
#include "state/SaveSystem.h"
#include "state/Wrapping.h"

#include <fstream>

namespace {

using savetest::SaveFolderTest;

// Writes two scenes that each hold one GameSaveLoad component, so a change of scene replaces the
// component while the static values live on. The tests set those statics, step time and compare
// them with the file.
class GameSaveLoadTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        for (const char* scene : {"Menu", "Run"}) {
            WriteGameFile(
                "scenes/" + std::string(scene) + ".json",
                R"({"entities": [{"name": "Registry", "components": [{"type": "GameSaveLoad"}]}]})");
        }
        world = std::make_unique<engine::World>(engine::SceneLoader::Files());
        world->time().fixedDeltaTime = 0.02f;
    }
    // The world goes first, because ending it saves once more and that save still needs the test's
    // folder.
    void TearDown() override {
        world.reset();
        SaveFolderTest::TearDown();
    }
    // Steps of 0.05 s give 20 frames a second, coarse enough to cover a minute quickly.
    void Run(double seconds, float dt = 0.05f) {
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            world->Frame(dt);
        }
    }
    // Reads the file afresh at each call. A read error fails the test and gives nullopt, so
    // callers that use the result directly need a readable save.
    std::optional<PlayerData> OnDisk() {
        auto loaded = SaveSystem::LoadPlayer();
        EXPECT_TRUE(loaded) << loaded.error().Message();
        return loaded ? *loaded : std::nullopt;
    }

    std::unique_ptr<engine::World> world;
};

TEST_F(GameSaveLoadTest, FirstStartWritesAFreshFileAndKeepsTheDefaults) {
    ASSERT_TRUE(world->LoadSceneNow("Menu"));
    // Loading the scene writes nothing by itself; the file appears during the first frames.
    EXPECT_FALSE(std::filesystem::exists(SaveSystem::SavePath()));
    Run(0.1);
    ASSERT_TRUE(OnDisk());
    EXPECT_EQ(*OnDisk(), PlayerData());
    Run(0.5);
    EXPECT_EQ(GameSaveLoad::CValue, 0);
    EXPECT_FALSE(GameSaveLoad::PlayerName.has_value());
    // The countdown to the first periodic save starts at 6 s, and 0.6 s have run.
    EXPECT_NEAR(GameSaveLoad::timer, 6 - 0.6f, 1e-4);
}

TEST_F(GameSaveLoadTest, LoadingReplacesWhatMemoryHeld) {
    std::filesystem::copy_file(savetest::Fixture("values.fun"), SaveSystem::SavePath());
    // Set before the load, so that 56 can only come from the file.
    GameSaveLoad::Gem = 999;
    ASSERT_TRUE(world->LoadSceneNow("Menu"));
    Run(0.05);
    EXPECT_EQ(GameSaveLoad::Gem, 56);
    EXPECT_EQ(GameSaveLoad::highScoreL, 5000000001);
    EXPECT_EQ(GameSaveLoad::PlayerName, "Zo\xC3\xAB the Ace");
}

TEST_F(GameSaveLoadTest, SavesSixSecondsInThenEveryTwentyAndFollowsTheBestScore) {
    ASSERT_TRUE(world->LoadSceneNow("Menu"));
    Run(1);
    GameSaveLoad::scoreValue = 300;
    // 5.5 s in, still short of the first save at 6 s.
    Run(4.5);
    EXPECT_EQ(OnDisk()->highscoreL, 0);
    Run(1);
    EXPECT_EQ(OnDisk()->highscoreL, 300) << "the 6 s save carries the new best";
    GameSaveLoad::Gem = 5;
    // 24.5 s in. The next save is due at 26 s, 20 s after the first, and the following three
    // seconds cross it.
    Run(18);
    EXPECT_EQ(OnDisk()->gems, 0);
    Run(3);
    EXPECT_EQ(OnDisk()->gems, 5);
    // Equal scores assign again; a lower score leaves the best alone.
    GameSaveLoad::scoreValue = 100;
    Run(0.1);
    EXPECT_EQ(GameSaveLoad::highScoreL, 300);
}

TEST_F(GameSaveLoadTest, APauseHoldsThePeriodicSave) {
    ASSERT_TRUE(world->LoadSceneNow("Menu"));
    Run(1); // past the first start's retried load
    PauseMenu::GameIsPaused = true;
    GameSaveLoad::Gem = 3;
    Run(60);
    EXPECT_EQ(OnDisk()->gems, 0);
    PauseMenu::GameIsPaused = false;
    // Only 2.7 s have run unpaused, less than the 6 s of the first wait. A pause therefore holds
    // back the save itself, not the wait, and the overdue save follows soon after.
    Run(1.7);
    EXPECT_EQ(OnDisk()->gems, 3);
}

TEST_F(GameSaveLoadTest, LeavingASceneSavesBeforeTheNextSceneLoads) {
    ASSERT_TRUE(world->LoadSceneNow("Run"));
    Run(1);
    // What a restart and a confirmed name do just before the scene changes.
    GameSaveLoad::CValue = 0;
    GameSaveLoad::Gem = 12;
    GameSaveLoad::PlayerName = "Ace";
    // The change happens during the next frames. Had the new scene read the file before the old
    // one saved, the gems and the name would be lost.
    world->LoadScene("Menu");
    Run(0.1);
    EXPECT_EQ(world->SceneName(), "Menu");
    EXPECT_EQ(GameSaveLoad::Gem, 12);
    EXPECT_EQ(GameSaveLoad::PlayerName, "Ace");
    EXPECT_EQ(OnDisk()->playername, "Ace");
}

TEST_F(GameSaveLoadTest, TheAppEndingSaves) {
    ASSERT_TRUE(world->LoadSceneNow("Menu"));
    Run(1);
    GameSaveLoad::RedBallsL = 41;
    // Ending the world stands for closing the app. At 1 s no periodic save is due, so only this
    // one can write 41.
    world.reset();
    EXPECT_EQ(OnDisk()->redballsL, 41);
}

TEST_F(GameSaveLoadTest, SavesAskedForOnTheEndScreenLandAtTimeScaleZero) {
    ASSERT_TRUE(world->LoadSceneNow("Run"));
    Run(1);
    PauseMenu::GameEnded = true;
    // Scaled time now stands still, so these saves must run on real time. The second round shows
    // that they are repeated.
    world->time().timeScale = 0;
    GameSaveLoad::Gem = 8;
    Run(0.3);
    EXPECT_EQ(OnDisk()->gems, 8);
    GameSaveLoad::Gem = 9;
    Run(0.3);
    EXPECT_EQ(OnDisk()->gems, 9);
}

// The end screen's save lands 0.2 s of real time after the screen opens, not before.
TEST_F(GameSaveLoadTest, TheEndScreenSavesAFifthOfASecondAfterItOpens) {
    ASSERT_TRUE(world->LoadSceneNow("Run"));
    Run(1);
    const int32_t before = OnDisk()->gems;
    GameSaveLoad::Gem = before + 5;
    PauseMenu::GameEnded = true;
    world->time().timeScale = 0;
    // 0.15 s is just short of the 0.2 s delay; the next 0.1 s pass it.
    Run(0.15);
    EXPECT_EQ(OnDisk()->gems, before);
    Run(0.1);
    EXPECT_EQ(OnDisk()->gems, before + 5);
}

TEST_F(GameSaveLoadTest, AnUnreadableFileKeepsMemoryAndIsKeptAsideOnce) {
    savetest::WriteBytes(SaveSystem::SavePath(), {0x00, 0x01, 0x02});
    GameSaveLoad::Gem = 4;
    ASSERT_TRUE(world->LoadSceneNow("Menu"));
    Run(0.1);
    EXPECT_EQ(GameSaveLoad::Gem, 4);
    // Long enough for the saves at 6 s and 26 s, which write a readable file again without setting
    // a second one aside.
    Run(27);
    EXPECT_EQ(OnDisk()->gems, 4);
    size_t aside = 0;
    for (const auto& name : Entries()) {
        // Adds 1 for each name that begins with this prefix.
        aside += name.rfind("player.fun.unreadable-", 0) == 0;
    }
    EXPECT_EQ(aside, 1u);
}

// Signed overflow is undefined in C++, so counters go through Wrapping, which gives two's
// complement results: INT32_MAX plus 1 becomes INT32_MIN.
TEST(WrappingTest, CountersWrapAroundInsteadOfOverflowing) {
    int32_t coins = INT32_MAX;
    EXPECT_EQ(Wrapping::Increase(coins, 1), INT32_MIN);
    int64_t kills = INT64_MAX;
    EXPECT_EQ(Wrapping::Increase(kills, 2), INT64_MIN + 1);
    EXPECT_EQ(Wrapping::Subtract<int32_t>(INT32_MIN, 1), INT32_MAX);
}

} // namespace
