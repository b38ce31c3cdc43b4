// The intro's hand-over to the main menu and its sign-in call, the main menu's purse emptying,
// labels, play and quit buttons, the play button's breathing and the menu panel's entry.

#include "tests/support/MenuFixture.h"

#include "engine/core/Animator.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "engine/games/FakeGamesClient.h"
#include "engine/render/NumberFormat.h"
#include "menus/IntroScript.h"
#include "menus/MainMenu.h"
#include "menus/MenuAnimation.h"
#include "menus/PlayButton.h"
#include "services/GamesServicesScript.h"
#include "state/GameSaveLoad.h"

#include <gtest/gtest.h>

namespace {

using menutest::MenuTest;

// The intro starts the sign-in through the scene's games-service behaviour; the scriptable
// service counts the sign-ins asked for.
class IntroTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        engine::GamesClient::Install(&games_);
    }
    void TearDown() override {
        engine::GamesClient::Install(nullptr);
        MenuTest::TearDown();
    }
    engine::Entity& AddIntro(bool withService) {
        engine::Entity& intro = world().CreateEntity("Intro");
        intro.Add<IntroScript>();
        if (withService) {
            intro.Add<GamesServicesScript>();
        }
        return intro;
    }
    int SignIns() {
        int n = 0;
        for (const auto& call : games_.Calls().Peek()) {
            n += call["op"] == "signIn" ? 1 : 0;
        }
        return n;
    }
    engine::FakeGamesClient games_;
};

TEST_F(IntroTest, SignsInAtSixTenthsAndHandsOverToTheMenuAtFourSeconds) {
    AddIntro(true);
    // Quarter-second frames: the first tick is at 0.25 s, so "Now" is due at 0.85 s.
    Frames(3, 0.25f);
    EXPECT_EQ(SignIns(), 0);
    Frames(1, 0.25f);
    EXPECT_EQ(SignIns(), 1);
    Frames(11, 0.25f); // 3.75 s
    EXPECT_NE(world().SceneName(), "MainMenu");
    Frames(1, 0.25f); // 4 s: the timer reaches 0 and the load happens at the end of the frame
    EXPECT_EQ(world().SceneName(), "MainMenu");
    EXPECT_NE(world().FindByName("MenuMarker"), nullptr);
    EXPECT_EQ(world().FindByType<IntroScript>(), nullptr);
    EXPECT_EQ(SignIns(), 1);
}

TEST_F(IntroTest, ALongFirstFrameLoadsTheMenuBeforeAnySignIn) {
    AddIntro(true);
    world().time().maximumDeltaTime = 10;
    Frames(1, 4.5f);
    EXPECT_EQ(world().SceneName(), "MainMenu");
    Frames(5, 0.25f);
    EXPECT_EQ(SignIns(), 0);
}

TEST_F(IntroTest, WithoutAGamesServiceTheMenuStillLoadsOnTime) {
    AddIntro(false);
    Frames(15, 0.25f);
    EXPECT_NE(world().SceneName(), "MainMenu");
    Frames(1, 0.25f);
    EXPECT_EQ(world().SceneName(), "MainMenu");
}

class MainMenuTest : public MenuTest {
protected:
    MainMenu& AddMenu() {
        engine::Entity& coins = world().CreateEntity("cointext");
        engine::Entity& gems = world().CreateEntity("gemstext");
        auto* menu = world().CreateEntity("MainMenu").Add<MainMenu>();
        menu->cointext = coins.Add<engine::Label>();
        menu->gemstext = gems.Add<engine::Label>();
        return *menu;
    }
};

TEST_F(MainMenuTest, EmptiesThePurseTwiceAndKeepsCoinsGrantedAfterTheSecondTime) {
    AddMenu();
    GameSaveLoad::CValue = 50;
    Frames(3, 0.05f); // 0.15 s: the first emptying has run
    EXPECT_EQ(GameSaveLoad::CValue, 0);
    GameSaveLoad::CValue = 30; // granted half a second in: lost to the second emptying
    Frames(18, 0.05f);         // 1.05 s
    EXPECT_EQ(GameSaveLoad::CValue, 0);
    GameSaveLoad::CValue = 40; // granted later: kept for the next run
    Frames(40, 0.05f);
    EXPECT_EQ(GameSaveLoad::CValue, 40);
}

TEST_F(MainMenuTest, LabelsShowThePurseAndGemsWithThousandsSeparators) {
    MainMenu& menu = AddMenu();
    GameSaveLoad::Gem = 1234567;
    Frames(1, 0.05f);
    GameSaveLoad::CValue = 2500; // the labels read the registry again on every tick
    Frames(1, 0.01f);
    const std::string sep = engine::NumberFormat::UserSeparator();
    EXPECT_EQ(menu.gemstext->text, "1" + sep + "234" + sep + "567");
    EXPECT_EQ(menu.cointext->text, "2" + sep + "500");
}

TEST_F(MainMenuTest, PlayLoadsTheRunAtTheEndOfTheFrameAndQuitEndsTheApp) {
    MainMenu& menu = AddMenu();
    Frames(1, 0.05f);
    menu.PlayGame();
    EXPECT_EQ(world().FindByName("RunMarker"), nullptr); // the menu runs until the frame ends
    Frames(1, 0.05f);
    EXPECT_EQ(world().SceneName(), "Level01");
    EXPECT_NE(world().FindByName("RunMarker"), nullptr);
    EXPECT_FALSE(world().QuitRequested());

    Restart();
    MainMenu& again = AddMenu();
    again.QuitGame();
    EXPECT_TRUE(world().QuitRequested());
}

TEST_F(MainMenuTest, PlayClicks) {
    AddSoundManager();
    AddMenu().PlayGame();
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(MenuTest, PlayButtonGrowsShrinksAndStartsEachCycleAtItsOwnScale) {
    engine::Entity& button = world().CreateEntity("Play");
    button.SetLocalScale({2, 2});
    auto* breathing = button.Add<PlayButton>();
    // Quarter-second frames: t = 5.75 .. 3.25 grow (11 steps of 0.125), t = 3 holds, t = 2.75
    // .. 0 shrink (12 steps), t = -0.25 restarts the cycle.
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(button.LocalScale().x, 2.125f);
    Frames(10, 0.25f);
    EXPECT_FLOAT_EQ(button.LocalScale().x, 3.375f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(button.LocalScale().x, 3.375f);
    Frames(12, 0.25f);
    EXPECT_FLOAT_EQ(button.LocalScale().x, 1.875f); // the phases do not cancel
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(breathing->timer2, 6);
    EXPECT_FLOAT_EQ(button.LocalScale().x, 2);
    EXPECT_FLOAT_EQ(button.LocalScale().y, 2);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(button.LocalScale().y, 2.125f);
}

TEST_F(MenuTest, MenuPanelGetsItsEntryTriggerOneSecondIn) {
    const engine::Outcome loaded =
        engine::SceneLoader::InstantiateText(world(), "menu", R"({"entities": [
        {"name": "MenuPanel", "tag": "Panel", "components": [{"type": "Animator",
            "clips": [{"name": "Enter", "trigger": "trigger", "length": 0.5, "tracks": []}]}]},
        {"name": "Menu", "components": [{"type": "MenuAnimation"}]}]})");
    ASSERT_TRUE(loaded) << loaded.error().Message();
    auto* entry = world().FindByType<MenuAnimation>();
    auto* animator = world().FindByName("MenuPanel")->Get<engine::Animator>();
    Frames(9, 0.1f);
    EXPECT_EQ(entry->poi.Get(), world().FindByName("MenuPanel"));
    EXPECT_EQ(animator->CurrentClip(), "");
    Frames(3, 0.1f);
    EXPECT_EQ(animator->CurrentClip(), "Enter");
}

TEST_F(MenuTest, MenuWithoutAnAnimatedPanelRunsOn) {
    for (bool panelWithoutAnimator : {false, true}) {
        SCOPED_TRACE(panelWithoutAnimator);
        Restart();
        if (panelWithoutAnimator) {
            world().CreateEntity("MenuPanel").tag = "Panel";
        }
        auto* entry = world().CreateEntity("Menu").Add<MenuAnimation>();
        Frames(15, 0.1f);
        EXPECT_EQ(entry->anim.Get(), nullptr);
        EXPECT_FALSE(entry->IsInvoking("UpgradeIn"));
    }
}

} // namespace
