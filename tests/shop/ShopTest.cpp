// The bullet shop of the pause menu: the colour selected at the run start, the prices and the
// cap, buying levels with the run's coins, the coin video's reward, and the pause menu's coin
// total label.

#include "engine/base/Log.h"
#include "engine/core/Animator.h"
#include "engine/core/Button.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/render/NumberFormat.h"
#include "gameplay/PauseMenu.h"
#include "shop/CoinPauseMenuTotal.h"
#include "state/GameSaveLoad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One frame at 60 frames a second. As a float it is not exactly 1/60, so elapsed times are
// compared with a tolerance.
constexpr float kFrame = 1.0f / 60;

using engine::NumberFormat;

// Builds a PauseMenu by hand inside an empty world, without a scene file, and wires the parts the
// shop touches. Levels, colour flags and the purse are static, so a test sets them directly and
// then steps frames to see the labels and the button follow.
class ShopTest : public testing::Test {
protected:
    // The statics are reset before the menu exists, because levels, selection and coins left by an
    // earlier test would otherwise change the prices seen here.
    void SetUp() override {
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Log::SetEcho(false);
        engine::Entity& run = world_.CreateEntity("Run");
        menu_ = run.Add<PauseMenu>();
        // This order fixes the index used throughout: 0 red, 1 blue, 2 green, 3 yellow, both for
        // ButtonsTop and for BulletLevels.
        for (const char* colour : {"Red", "Blue", "Green", "Yellow"}) {
            engine::Entity& marker = world_.CreateEntity(std::string(colour) + "Top", &run);
            // Markers start hidden, so one found active later was switched on by the menu's
            // selection.
            marker.SetActive(false);
            menu_->ButtonsTop.emplace_back(&marker);
            menu_->BulletLevels.emplace_back(
                world_.CreateEntity(std::string(colour) + "Level", &run).Add<engine::Label>());
        }
        menu_->BulletUpgradeButton =
            world_.CreateEntity("BulletUpgradeButton", &run).Add<engine::Button>();
        menu_->BulletPrice = world_.CreateEntity("BulletPrice", &run).Add<engine::Label>();
        menu_->LowestPriceText = world_.CreateEntity("LowestPriceText", &run).Add<engine::Label>();
    }
    // Echo is switched back on and the statics cleared so that tests running later in the same
    // process are not affected.
    void TearDown() override {
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Log::SetEcho(true);
    }

    // Steps whole frames until the span is covered; the small margin keeps rounding in the sum
    // from adding a frame. Run(1) makes 60 frames, which takes the menu past its selection of red
    // at about half a second.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            world_.Frame(kFrame);
        }
    }
    // Selects a colour and lets two refreshes pass, so its price is the current one.
    void SelectAndRefresh(void (PauseMenu::*select)()) {
        (menu_->*select)();
        // One frame is not enough after a change of level: the first refresh shows the price
        // stored for that colour earlier, and the second shows the one for the current level.
        world_.Frame(kFrame);
        world_.Frame(kFrame);
    }
    const std::string& Price() { return menu_->BulletPrice->text; }
    // Tells whether the menu lets the player buy: the purse must cover the price and the colour
    // must be below the cap.
    bool UpgradeEnabled() { return menu_->BulletUpgradeButton->interactable; }
    const std::string& LevelLabel(int colour) { return menu_->BulletLevels[colour]->text; }

    engine::World world_{engine::SceneLoader::Files()};
    PauseMenu* menu_ = nullptr;
};

TEST_F(ShopTest, AFreshRunSelectsRedAndShowsItsPriceFromTheSecondRefresh) {
    world_.Frame(kFrame);
    EXPECT_FALSE(PauseMenu::RedBullet);
    // The bound of 120 frames, two seconds, makes a selection that never comes fail the test
    // instead of hanging it.
    for (int frame = 0; frame < 120 && !PauseMenu::RedBullet; ++frame) {
        world_.Frame(kFrame);
    }
    ASSERT_TRUE(PauseMenu::RedBullet) << "red is never selected";
    // Red is selected half a second into the run; two frames of slack, about 0.033 s, absorb the
    // stepping.
    EXPECT_NEAR(world_.time().time, 0.5, 2 * kFrame);
    EXPECT_TRUE(menu_->ButtonsTop[0]->activeSelf());
    EXPECT_FALSE(menu_->ButtonsTop[1]->activeSelf() || menu_->ButtonsTop[2]->activeSelf() ||
                 menu_->ButtonsTop[3]->activeSelf());

    // The stored price is still 0 at the first refresh after the selection; the second brings 40,
    // red's price at level 0.
    world_.Frame(kFrame);
    EXPECT_EQ(Price(), "0");
    world_.Frame(kFrame);
    EXPECT_EQ(Price(), "40");
    EXPECT_FALSE(UpgradeEnabled()) << "the purse is empty";
    // The label stays at 500 although red costs only 40, because 500 is the least the coin video
    // offers.
    EXPECT_EQ(menu_->LowestPriceText->text, "500");
    for (int colour = 0; colour < 4; ++colour) {
        EXPECT_EQ(LevelLabel(colour), "0");
    }
}

// The price is a rate per colour times the next level: 40 for red, 100 for blue, 200 for green and
// 400 for yellow. Red at level 10 costs 40 * 11 = 440.
TEST_F(ShopTest, PricesRiseWithTheLevelUpToTheCap) {
    struct Case {
        void (PauseMenu::*select)();
        // Points at the menu's static counter, so writing through it changes the level the next
        // refresh reads.
        int32_t* level;
        int32_t value;
        int64_t price; // 0: maxed out
    };
    // Level 998 is the last one with a price, as buying from there reaches the cap of 999; at 999
    // the label reads "Maxxed".
    const Case cases[] = {
        {&PauseMenu::RedBulletOn, &PauseMenu::RedBulletLevel, 0, 40},
        {&PauseMenu::RedBulletOn, &PauseMenu::RedBulletLevel, 1, 80},
        {&PauseMenu::RedBulletOn, &PauseMenu::RedBulletLevel, 10, 440},
        {&PauseMenu::RedBulletOn, &PauseMenu::RedBulletLevel, 998, 40 * 999},
        {&PauseMenu::RedBulletOn, &PauseMenu::RedBulletLevel, 999, 0},
        {&PauseMenu::BlueBulletOn, &PauseMenu::BlueBulletLevel, 0, 100},
        {&PauseMenu::BlueBulletOn, &PauseMenu::BlueBulletLevel, 10, 1100},
        {&PauseMenu::GreenBulletOn, &PauseMenu::GreenBulletLevel, 1, 400},
        {&PauseMenu::GreenBulletOn, &PauseMenu::GreenBulletLevel, 998, 200 * 999},
        {&PauseMenu::YellowBulletOn, &PauseMenu::YellowBulletLevel, 0, 400},
        {&PauseMenu::YellowBulletOn, &PauseMenu::YellowBulletLevel, 998, 400 * 999},
        {&PauseMenu::YellowBulletOn, &PauseMenu::YellowBulletLevel, 999, 0},
    };
    Run(1); // past the run start, which sets every level to 0
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " / " + std::to_string(c.price));
        *c.level = c.value;
        // The purse gets exactly the price, the smallest sum that must enable the button. The
        // highest price in the table, 399600, fits the 32-bit purse.
        GameSaveLoad::CValue = static_cast<int32_t>(c.price);
        SelectAndRefresh(c.select);
        if (c.price == 0) {
            EXPECT_EQ(Price(), "Maxxed");
            // With a million coins the purse cannot be the reason for a disabled button, so this
            // proves that the cap alone disables it.
            GameSaveLoad::CValue = 1000000;
            world_.Frame(kFrame);
            EXPECT_FALSE(UpgradeEnabled());
            continue;
        }
        EXPECT_EQ(Price(), NumberFormat::Thousands(c.price));
        EXPECT_TRUE(UpgradeEnabled()) << "the purse holds the price exactly";
        // One coin short, for instance 39 against a price of 40, must disable the button at the
        // next refresh.
        GameSaveLoad::CValue -= 1;
        world_.Frame(kFrame);
        EXPECT_FALSE(UpgradeEnabled());
    }
}

TEST_F(ShopTest, BuyingTheLastLevelCostsItsPriceAndMaxesTheColourOut) {
    Run(1);
    PauseMenu::RedBulletLevel = 998;
    // The price at level 998 is 39960, so a purse of 39965 leaves 5 coins.
    GameSaveLoad::CValue = 40 * 999 + 5;
    GameSaveLoad::LifeTimeCoinsL = 100;
    GameSaveLoad::TotalUpgrades = 7;
    SelectAndRefresh(&PauseMenu::RedBulletOn);
    ASSERT_TRUE(UpgradeEnabled());

    // The purchase changes coins, level and counters inside the call, so they are checked before
    // another frame runs. Spent coins are added to the lifetime total: 100 + 39960 = 40060.
    menu_->UpgradeBulletLevel();
    EXPECT_EQ(GameSaveLoad::CValue, 5);
    EXPECT_EQ(PauseMenu::RedBulletLevel, 999);
    EXPECT_EQ(GameSaveLoad::LifeTimeCoinsL, 100 + 40 * 999);
    EXPECT_EQ(menu_->UpgradePurchases, 40 * 999);
    EXPECT_EQ(menu_->PurchaseUpgrades, 40 * 999);
    EXPECT_EQ(GameSaveLoad::TotalUpgrades, 8);

    // The labels and the button only follow at a refresh, and one is enough here.
    world_.Frame(kFrame);
    EXPECT_EQ(Price(), "Maxxed");
    EXPECT_FALSE(UpgradeEnabled());
    EXPECT_EQ(LevelLabel(0), "999");
}

// TotalUpgrades rises on the call itself, while the coins, the spending totals and the levels stay
// put until a colour is selected.
TEST_F(ShopTest, AnUpgradeWithNoColourSelectedOnlyCountsThePurchase) {
    world_.Frame(kFrame); // before the run start's selection
    GameSaveLoad::CValue = 300;
    menu_->UpgradeBulletLevel();
    EXPECT_EQ(GameSaveLoad::TotalUpgrades, 1);
    EXPECT_EQ(GameSaveLoad::CValue, 300);
    EXPECT_EQ(GameSaveLoad::LifeTimeCoinsL, 0);
    EXPECT_EQ(menu_->PurchaseUpgrades, 0);
    EXPECT_EQ(PauseMenu::RedBulletLevel + PauseMenu::BlueBulletLevel + PauseMenu::GreenBulletLevel +
                  PauseMenu::YellowBulletLevel,
              0);
}

// Each colour keeps its own last computed price, which is what the label shows first after a
// switch.
TEST_F(ShopTest, AColourChangeShowsThatColoursStoredPriceForOneRefresh) {
    Run(1);
    PauseMenu::RedBulletLevel = 3;
    SelectAndRefresh(&PauseMenu::RedBulletOn);
    ASSERT_EQ(Price(), "160");

    // The flags and the markers change within the call, before any frame; only the price label
    // waits for a refresh.
    menu_->BlueBulletOn();
    EXPECT_FALSE(PauseMenu::RedBullet);
    EXPECT_FALSE(menu_->ButtonsTop[0]->activeSelf());
    EXPECT_TRUE(menu_->ButtonsTop[1]->activeSelf());
    world_.Frame(kFrame);
    EXPECT_EQ(Price(), "0") << "blue has no stored price yet";
    world_.Frame(kFrame);
    EXPECT_EQ(Price(), "100");

    // Red's level has not changed since its price was stored, 40 * 4 = 160, so a single refresh
    // already shows the right one.
    menu_->RedBulletOn();
    world_.Frame(kFrame);
    EXPECT_EQ(Price(), "160");

    // Two flags set (a script's doing): the refresh keeps the first.
    PauseMenu::GreenBullet = PauseMenu::YellowBullet = true;
    // Red, green and yellow are now all set; red is kept and the others are cleared.
    world_.Frame(kFrame);
    EXPECT_TRUE(PauseMenu::RedBullet);
    EXPECT_FALSE(PauseMenu::GreenBullet || PauseMenu::YellowBullet);
    EXPECT_EQ(LevelLabel(0), "3");
}

// The reward is the lowest of the four prices but at least 500. A price enters that comparison as
// last refreshed, so setting a level changes nothing until its colour is selected again.
TEST_F(ShopTest, TheCoinVideoGivesTheLowestPriceOnceEveryPricePasses500) {
    Run(1);
    PauseMenu::RedBulletLevel = 12;   // 520
    PauseMenu::BlueBulletLevel = 5;   // 600
    PauseMenu::GreenBulletLevel = 2;  // 600
    PauseMenu::YellowBulletLevel = 1; // 800
    // Red is left for last: it was refreshed at level 0 during Run(1), and that low price holds
    // the label at 500 until red is selected once more.
    SelectAndRefresh(&PauseMenu::BlueBulletOn);
    SelectAndRefresh(&PauseMenu::GreenBulletOn);
    SelectAndRefresh(&PauseMenu::YellowBulletOn);
    EXPECT_EQ(menu_->LowestPriceText->text, "500") << "red's price is still unknown";

    // The purse is emptied so that everything in it afterwards comes from the reward.
    GameSaveLoad::CValue = 0;
    SelectAndRefresh(&PauseMenu::RedBulletOn);
    EXPECT_EQ(menu_->LowestPrice, 520);
    EXPECT_EQ(menu_->LowestPriceText->text, "520");
    EXPECT_FALSE(UpgradeEnabled());

    menu_->ShowCoinAd(); // no advertising controller here: nothing happens
    EXPECT_EQ(GameSaveLoad::CValue, 0);

    // Calls the reward directly, without a video: the coins arrive at once, but the button reacts
    // only in the next frame.
    menu_->GiveCoinforAd();
    EXPECT_EQ(GameSaveLoad::CValue, 520);
    world_.Frame(kFrame);
    EXPECT_TRUE(UpgradeEnabled()) << "the reward covers red's next level";
}

// With all levels at 0 the prices lie between 40 and 400, so the reward is 500, added to the 10
// coins already held.
TEST_F(ShopTest, TheCoinVideoGives500WhileAPriceIsLower) {
    Run(1);
    GameSaveLoad::CValue = 10;
    menu_->GiveCoinforAd();
    EXPECT_EQ(GameSaveLoad::CValue, 510);
}

TEST_F(ShopTest, TheShopAnimationButtonFiresItsTrigger) {
    engine::Entity& panel = world_.CreateEntity("ShopPanel");
    auto* anim = panel.Add<engine::Animator>();
    engine::AnimationClip clip;
    clip.name = "ShopIn";
    // The clip starts on this trigger, so the name has to match the one BulletAnimation fires.
    clip.trigger = "BulletAnim";
    clip.length = 0.3f;
    anim->clips.push_back(clip);
    menu_->BulletAnim = anim;
    world_.Frame(kFrame);
    menu_->BulletAnimation();
    // The trigger is taken up in this frame; at 0.3 s the clip outlasts it, so it is still current
    // when checked.
    world_.Frame(kFrame);
    EXPECT_EQ(anim->CurrentClip(), "ShopIn");
}

// Runs without the fixture, so it resets the static purse itself. The total component sits on the
// same entity as its label and needs no menu.
TEST(CoinPauseMenuTotalTest, ShowsTheRunsPurseLikeTheHud) {
    engine::ClassRegistry::Instance().ResetStatics();
    engine::World world{engine::SceneLoader::Files()};
    engine::Entity& label = world.CreateEntity("CoinTotal");
    auto* text = label.Add<engine::Label>();
    label.Add<CoinPauseMenuTotal>();
    GameSaveLoad::CValue = 42;
    world.Frame(kFrame);
    EXPECT_EQ(text->text, "42");
    // A second value shows that the label follows the purse from frame to frame, with the digits
    // grouped by NumberFormat.
    GameSaveLoad::CValue = 1234567;
    world.Frame(kFrame);
    EXPECT_EQ(text->text, NumberFormat::Thousands(1234567));
}

} // namespace
