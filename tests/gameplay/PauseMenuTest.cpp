// The run controller: the run start, pause and resume with the banner, the one-minute game timer
// and the lifetime coins, the death sequence and the end screen, extra lives for gems, and
// restarting or leaving a run from any state. The play scene is a small scene file written for
// each test, so the controller's references are resolved by name as in the game.

#include "gameplay/PauseMenu.h"
#include "engine/ads/FakeAdClient.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/Animator.h"
#include "engine/core/Button.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/render/NumberFormat.h"
#include "gameplay/PauseAnimationScript.h"
#include "gameplay/Score.h"
#include "state/GameSaveLoad.h"
#include "state/SaveSystem.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60;
// Seconds from the loss of the ship to the end screen.
constexpr float kDeathSequence = 6.2f;

// The play scene: the ship, the pointer hint, the pause panel, the end screen with its labels
// and the extra-life offer, and the run controller naming them all.
std::string PlayScene(bool withRegistry) {
    std::string registry =
        withRegistry ? R"({"name": "Registry", "components": [{"type": "GameSaveLoad"}]},)" : "";
    return R"({"entities": [)" + registry + R"(
        {"name": "Ship", "position": [2, 1, 0]},
        {"name": "Cursor"},
        {"name": "pauseUI", "active": false},
        {"name": "EndScreen", "active": false, "children": [
            {"name": "ScoreThisGame", "components": [{"type": "Label"}]},
            {"name": "CoinsThisGame", "components": [{"type": "Label"}]},
            {"name": "TotalGems", "components": [{"type": "Label"}]},
            {"name": "UseGems", "children": [
                {"name": "GemsNeededText", "components": [{"type": "Label"}]},
                {"name": "TransactionButton", "components": [{"type": "Button",
                    "onClick": [{"target": "Run", "method": "MakeGemsTransaction"}]}]}]}]},
        {"name": "Run", "components": [{"type": "PauseMenu",
            "pauseUI": "pauseUI", "EndScreen": "EndScreen", "UseGems": "UseGems",
            "Shield": "ShieldWave", "Cursor": "Cursor", "ScoreThisGame": "ScoreThisGame",
            "CoinsThisGame": "CoinsThisGame", "TotalGems": "TotalGems",
            "GemsNeededText": "GemsNeededText", "TransactionButton": "TransactionButton",
            "Player": "Ship", "DeadPlayer": "Wreck", "gameId": "1234567"}]}]})";
}

class PauseMenuTest : public testsupport::GameFolders {
public: // the state table of the restart test reaches the helpers through the fixture
    void SetUp() override {
        GameFolders::SetUp();
        WriteScenes(false);
        engine::AdClient::Install(&ads_);
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    }
    void TearDown() override {
        world_.reset();
        engine::AdClient::Install(nullptr);
        GameFolders::TearDown();
    }

    void WriteScenes(bool withRegistry) {
        const auto scenes = GameDir() / "scenes";
        std::filesystem::create_directories(scenes / "templates");
        std::ofstream(scenes / "Level01.json") << PlayScene(withRegistry);
        std::ofstream(scenes / "MainMenu.json")
            << (withRegistry
                    ? R"({"entities": [{"name": "Registry", "components": [{"type": "GameSaveLoad"}]}]})"
                    : R"({"entities": []})");
        std::ofstream(scenes / "templates" / "Wreck.json") << R"({"name": "Wreck"})";
        std::ofstream(scenes / "templates" / "ShieldWave.json")
            << R"({"name": "ShieldWave", "position": [0, 0.5, 0]})";
    }

    // Loads the play scene and runs its first frame.
    void StartRun() {
        ASSERT_TRUE(world_->LoadSceneNow("Level01"));
        world_->Frame(kFrame);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            world_->Frame(kFrame);
        }
    }
    // The ship is lost; returns the game time at which the end screen is due, 6.2 s later.
    double LoseShip() {
        PauseMenu::GameBeganToEnd = true;
        world_->Frame(kFrame);
        return world_->time().time + kDeathSequence;
    }
    // Runs frames until the next one would reach game time `due`. Bounded by the frames the
    // wait needs: an end screen that comes early stops the game clock, and the wait then ends
    // (and the test fails on what it finds) instead of running for ever.
    void RunToJustBefore(double due) {
        const double frames = (due - world_->time().time) / kFrame + 2;
        for (int i = 0; i < frames && world_->time().time + kFrame < due; ++i) {
            world_->Frame(kFrame);
        }
    }
    void ReachEndScreen() {
        LoseShip();
        Run(kDeathSequence + 0.1);
        ASSERT_TRUE(PauseMenu::GameEnded);
    }

    PauseMenu& Menu() { return *world_->FindByType<PauseMenu>(); }
    engine::Entity& Named(const std::string& name) { return *world_->FindByName(name); }
    std::string Text(const std::string& name) { return Named(name).Get<engine::Label>()->text; }
    engine::Button& Purchase() { return *Named("TransactionButton").Get<engine::Button>(); }
    float TimeScale() { return world_->time().timeScale; }
    // How many calls of an operation the fake has seen since the last look.
    int Count(const nlohmann::json& calls, const std::string& op) {
        int n = 0;
        for (const auto& call : calls) {
            n += call["op"] == op;
        }
        return n;
    }

    engine::FakeAdClient ads_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(PauseMenuTest, ARunStartClearsWhatTheLastRunLeft) {
    PauseMenu::GameIsPaused = PauseMenu::GameBeganToEnd = PauseMenu::GameEnded = true;
    PauseMenu::RedBulletLevel = 7;
    PauseMenu::Yellow_7 = 29;
    GameSaveLoad::CValue = 250;
    world_->time().timeScale = 0;
    StartRun();

    EXPECT_FALSE(PauseMenu::GameIsPaused || PauseMenu::GameBeganToEnd || PauseMenu::GameEnded);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(Named("pauseUI").activeSelf());
    EXPECT_EQ(PauseMenu::RedBulletLevel, 0);
    EXPECT_EQ(PauseMenu::Yellow_7, 0);
    EXPECT_EQ(Menu().coinStart, 250);
    EXPECT_EQ(Menu().Coin_atzero, 250);
    EXPECT_EQ(Menu().C_Start5, 250);
    EXPECT_EQ(ads_.TakeCalls()[0],
              (nlohmann::json{{"op", "initialize"}, {"gameId", "1234567"}, {"testMode", false}}));
}

TEST_F(PauseMenuTest, PauseAndResumeOnEveryTickReachTheBannerOnlyOnAChange) {
    StartRun();
    Run(1);
    ads_.TakeCalls();
    const float cursor = Menu().CursorTimer, game = Menu().GameTimer, data = Menu().DataTimer;

    Menu().Pause();
    Run(2);
    auto calls = ads_.TakeCalls();
    ASSERT_EQ(Count(calls, "showBanner"), 1);
    EXPECT_EQ(Count(calls, "setBannerPosition"), 1);
    EXPECT_EQ(Count(calls, "hideBanner"), 0);
    EXPECT_EQ(calls[0]["placement"], "DuringLevel");
    EXPECT_EQ(calls[1]["position"], "bottomCenter");
    EXPECT_TRUE(ads_.BannerVisible());
    EXPECT_TRUE(PauseMenu::GameIsPaused);
    EXPECT_TRUE(Named("pauseUI").activeSelf());
    EXPECT_EQ(TimeScale(), 0);
    // Paused time counts towards none of the run's timers.
    EXPECT_EQ(Menu().CursorTimer, cursor);
    EXPECT_EQ(Menu().GameTimer, game);
    EXPECT_EQ(Menu().DataTimer, data);

    Menu().Resume();
    Run(2);
    calls = ads_.TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (nlohmann::json{{"op", "hideBanner"}, {"keep", true}}));
    EXPECT_FALSE(Named("pauseUI").activeSelf());
    EXPECT_EQ(TimeScale(), 1);

    // The window going to the background (minimised here) pauses the run the same way; coming
    // back leaves the pause panel up for the player to resume from.
    engine::Input& input = world_->systems().input();
    input.Shown(false);
    input.BeginFrame(kFrame);
    Run(1);
    EXPECT_EQ(Count(ads_.TakeCalls(), "showBanner"), 1);
    EXPECT_TRUE(Named("pauseUI").activeSelf());
    input.Shown(true);
    input.BeginFrame(kFrame);
    Run(1);
    EXPECT_TRUE(PauseMenu::GameIsPaused);
    EXPECT_TRUE(Named("pauseUI").activeSelf());
    EXPECT_EQ(TimeScale(), 0);
}

// The pointer hint shows for the run's first 3 s of play: still there a frame before them, gone
// on the tick after the one that used them up, and a pause does not count towards them.
TEST_F(PauseMenuTest, ThePointerHintGoesAfterThreeSecondsOfPlay) {
    StartRun(); // one frame played
    Run(1);
    PauseMenu::GameIsPaused = true;
    Run(5);
    PauseMenu::GameIsPaused = false;
    Run(2 - 2 * kFrame);
    EXPECT_TRUE(Named("Cursor").activeSelf());
    Run(3 * kFrame);
    EXPECT_FALSE(Named("Cursor").activeSelf());
}

TEST_F(PauseMenuTest, TheRunCountsAsPlayedOnceAfterAMinuteOfPlay) {
    GameSaveLoad::GamesPlayed = 5;
    ASSERT_TRUE(ads_.ApplyScript({{"initSucceeds", false}}));
    StartRun();
    Run(30);
    PauseMenu::GameIsPaused = true;
    Run(40);
    PauseMenu::GameIsPaused = false;
    Run(29.5);
    EXPECT_EQ(GameSaveLoad::GamesPlayed, 5);
    ads_.TakeCalls();
    Run(1);
    EXPECT_EQ(GameSaveLoad::GamesPlayed, 6);
    EXPECT_EQ(Menu().GamesAch, 1);
    EXPECT_TRUE(Menu().IsInvoking("HighScore"));
    // The first initialisation failed, so the minute tries again.
    EXPECT_EQ(Count(ads_.TakeCalls(), "initialize"), 1);

    Run(125);
    EXPECT_EQ(GameSaveLoad::GamesPlayed, 6);
}

TEST_F(PauseMenuTest, LifetimeCoinsFollowThePursesNetChange) {
    GameSaveLoad::CValue = 100;
    GameSaveLoad::LifeTimeCoinsL = 1000;
    StartRun();
    Run(30);
    GameSaveLoad::CValue = 400;
    Run(29.5);
    EXPECT_EQ(GameSaveLoad::LifeTimeCoinsL, 1000);
    Run(1);
    EXPECT_EQ(GameSaveLoad::LifeTimeCoinsL, 1300);
    GameSaveLoad::CValue = 250; // a drop counts against the total, as the purse only
    Run(20);                    // falls by spending, which the shop adds back
    EXPECT_EQ(GameSaveLoad::LifeTimeCoinsL, 1150);
}

TEST_F(PauseMenuTest, CountersWrapAroundInsteadOfOverflowing) {
    GameSaveLoad::GamesPlayed = std::numeric_limits<int32_t>::max();
    GameSaveLoad::LifeTimeCoinsL = std::numeric_limits<int64_t>::max();
    GameSaveLoad::CValue = std::numeric_limits<int32_t>::min();
    StartRun();
    Run(1);
    GameSaveLoad::CValue = std::numeric_limits<int32_t>::max();
    Run(60);
    EXPECT_EQ(GameSaveLoad::GamesPlayed, std::numeric_limits<int32_t>::min());
    // The purse rose by 2^32 - 1.
    EXPECT_EQ(GameSaveLoad::LifeTimeCoinsL, std::numeric_limits<int64_t>::min() + 4294967294);
}

TEST_F(PauseMenuTest, ALostShipLeavesAWreckAndTheEndScreenComesLater) {
    StartRun();
    Run(1);
    GameSaveLoad::scoreValue = 1234567;
    GameSaveLoad::Gem = 3;
    const double due = LoseShip();

    EXPECT_FALSE(PauseMenu::GameBeganToEnd);
    EXPECT_FALSE(Named("Ship").activeSelf());
    engine::Entity* wreck = world_->FindByName("Wreck");
    ASSERT_NE(wreck, nullptr);
    EXPECT_FLOAT_EQ(wreck->Position().x, 2);
    EXPECT_FLOAT_EQ(wreck->Position().y, 1);
    EXPECT_EQ(GameSaveLoad::timer, 1);
    EXPECT_EQ(Menu().DataTimer, 1);

    RunToJustBefore(due);
    EXPECT_FALSE(PauseMenu::GameEnded);
    EXPECT_FALSE(Named("EndScreen").activeSelf());
    world_->Frame(kFrame);
    EXPECT_TRUE(PauseMenu::GameEnded);
    world_->Frame(kFrame);
    EXPECT_TRUE(Named("EndScreen").activeSelf());
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(Text("ScoreThisGame"), engine::NumberFormat::Thousands(1234567));
    EXPECT_EQ(Text("TotalGems"), "3");
    EXPECT_EQ(Text("GemsNeededText"), "-1");

    const double frozen = world_->time().time;
    Run(2);
    EXPECT_EQ(world_->time().time, frozen);

    // Sent to the background, the run shows the pause panel over the end screen.
    world_->DeliverApplicationPause(true);
    world_->Frame(kFrame);
    EXPECT_TRUE(Named("pauseUI").activeSelf());
    EXPECT_TRUE(Named("EndScreen").activeSelf());
    EXPECT_EQ(TimeScale(), 0);
}

TEST_F(PauseMenuTest, TheEndScreenCountsCoinsEarnedWithUpgradeSpendingAddedBack) {
    GameSaveLoad::CValue = 100;
    StartRun();
    Run(1); // red is selected by now
    GameSaveLoad::CValue = 800;
    for (int level = 0; level < 5; ++level) { // 40 + 80 + 120 + 160 + 200
        world_->Frame(kFrame);
        Menu().UpgradeBulletLevel();
    }
    ASSERT_EQ(GameSaveLoad::CValue, 200);
    ReachEndScreen();
    world_->Frame(kFrame);
    EXPECT_EQ(Text("CoinsThisGame"), engine::NumberFormat::Thousands(700));
}

TEST_F(PauseMenuTest, AnExtraLifeReturnsToPlayAndTheNextCostsTwice) {
    GameSaveLoad::Gem = 1;
    StartRun();
    Run(1);
    ReachEndScreen();
    world_->Frame(kFrame);
    ASSERT_TRUE(Purchase().interactable);

    ASSERT_TRUE(Purchase().Click());
    EXPECT_EQ(GameSaveLoad::Gem, 0);
    EXPECT_EQ(Menu().GemsNeeded, 2);
    EXPECT_EQ(Score::CantDie, 8);
    EXPECT_TRUE(Named("Ship").activeSelf());
    EXPECT_FLOAT_EQ(Named("Ship").Position().x, 2);
    engine::Entity* wave = world_->FindByName("ShieldWave");
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->Position().y, 0.5f);
    EXPECT_FALSE(PauseMenu::GameEnded || PauseMenu::GameBeganToEnd);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(Named("EndScreen").activeSelf());

    Run(1);
    ReachEndScreen();
    world_->Frame(kFrame);
    EXPECT_EQ(Text("GemsNeededText"), "-2");
    EXPECT_FALSE(Purchase().interactable);
    EXPECT_FALSE(Named("UseGems").activeSelf());
    EXPECT_TRUE(Named("EndScreen").activeSelf());
}

TEST_F(PauseMenuTest, TenExtraLivesCloseTheOfferWhateverTheGems) {
    GameSaveLoad::Gem = 5000;
    StartRun();
    Run(1);
    for (int life = 0; life < 10; ++life) {
        SCOPED_TRACE(life);
        ReachEndScreen();
        world_->Frame(kFrame);
        EXPECT_EQ(Text("GemsNeededText"), "-" + std::to_string(1 << life));
        ASSERT_TRUE(Purchase().Click());
        Run(0.5);
    }
    ReachEndScreen();
    world_->Frame(kFrame);
    EXPECT_EQ(Text("GemsNeededText"), "-1024");
    EXPECT_FALSE(Purchase().interactable);
    EXPECT_FALSE(Purchase().Click());
    EXPECT_EQ(GameSaveLoad::Gem, 5000 - 1023);
}

TEST_F(PauseMenuTest, DecliningTheOfferKeepsTheEndScreen) {
    GameSaveLoad::Gem = 10;
    StartRun();
    ReachEndScreen();
    Menu().EndScreenUseGems();
    Run(1);
    EXPECT_FALSE(Named("UseGems").activeSelf());
    EXPECT_TRUE(Named("EndScreen").activeSelf());
    EXPECT_TRUE(PauseMenu::GameEnded);
}

TEST_F(PauseMenuTest, RestartAndExitClearTheRunFromAnyState) {
    struct State {
        const char* name;
        std::function<void(PauseMenuTest&)> reach;
    };
    const State states[] = {
        {"playing", [](PauseMenuTest&) {}},
        {"paused", [](PauseMenuTest& t) { t.Menu().Pause(), t.Run(0.5); }},
        {"dying", [](PauseMenuTest& t) { t.LoseShip(), t.Run(1); }},
        // The button lands in the frame in which the end screen falls due.
        {"dying, end screen due", [](PauseMenuTest& t) { t.RunToJustBefore(t.LoseShip()); }},
        {"end screen", [](PauseMenuTest& t) { t.ReachEndScreen(); }},
        {"end screen, paused",
         [](PauseMenuTest& t) {
             t.ReachEndScreen();
             t.world_->DeliverApplicationPause(true);
             t.Run(0.5);
         }},
    };
    for (bool exit : {false, true}) {
        for (const State& state : states) {
            SCOPED_TRACE(std::string(exit ? "Exit, " : "Restart, ") + state.name);
            world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
            engine::ClassRegistry::Instance().ResetStatics();
            StartRun();
            Run(1);
            GameSaveLoad::CValue = 321;
            state.reach(*this);

            if (exit) {
                Menu().Exit();
            } else {
                Menu().Restart();
            }
            EXPECT_FALSE(PauseMenu::GameIsPaused || PauseMenu::GameBeganToEnd ||
                         PauseMenu::GameEnded);
            EXPECT_EQ(TimeScale(), 1);
            EXPECT_EQ(GameSaveLoad::CValue, 0);
            EXPECT_EQ(GameSaveLoad::timer, 0);
            EXPECT_EQ(Menu().GemsNeeded, 1);
            EXPECT_FALSE(ads_.BannerVisible());

            world_->Frame(kFrame);
            EXPECT_EQ(world_->SceneName(), exit ? "MainMenu" : "Level01");
            Run(7);
            EXPECT_FALSE(PauseMenu::GameIsPaused || PauseMenu::GameBeganToEnd ||
                         PauseMenu::GameEnded);
            EXPECT_EQ(TimeScale(), 1);
        }
    }
}

TEST_F(PauseMenuTest, TheEmptiedPurseReachesTheNextScene) {
    WriteScenes(true);
    for (bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "Exit" : "Restart");
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
        StartRun();
        Run(1);
        GameSaveLoad::CValue = 900;
        Run(6); // the registry's first periodic save
        ASSERT_EQ(SaveSystem::LoadPlayer().value()->coins, 900);

        if (exit) {
            Menu().Exit();
        } else {
            Menu().Restart();
        }
        Run(1); // the next scene's registry has loaded the file by now
        EXPECT_EQ(world_->SceneName(), exit ? "MainMenu" : "Level01");
        EXPECT_EQ(GameSaveLoad::CValue, 0);
        EXPECT_EQ(SaveSystem::LoadPlayer().value()->coins, 0);
    }
}

TEST_F(PauseMenuTest, ThePauseAnimationFiresItsTrigger) {
    engine::Entity& panel = world_->CreateEntity("Panel");
    auto* anim = panel.Add<engine::Animator>();
    engine::AnimationClip clip;
    clip.name = "PauseIn";
    clip.trigger = "PauseAnimation";
    clip.length = 0.4f;
    anim->clips.push_back(clip);
    auto* script = panel.Add<PauseAnimationScript>();
    script->PauseAnim = anim;
    world_->Frame(kFrame);
    EXPECT_EQ(anim->CurrentClip(), "");

    script->PauseAnimation();
    world_->Frame(kFrame);
    EXPECT_EQ(anim->CurrentClip(), "PauseIn");
}

} // namespace
