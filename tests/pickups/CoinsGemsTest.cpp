// Coins, gems, the coin magnet and the coin counter in a small world built in code: a ship with a
// round trigger, pickups with bodies, a sound manager and the purse in the registry.

#include "feedback/AudioManager.h"
#include "pickups/Coin.h"
#include "pickups/Coins.h"
#include "pickups/DriftingPickup.h"
#include "pickups/Gems.h"
#include "state/GameSaveLoad.h"
#include "tests/support/PickupWorld.h"

#include "engine/core/Body.h"
#include "engine/core/CircleCollider.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/render/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using pickuptest::kDt;

class PickupWorld : public pickuptest::PickupWorld {
protected:
    template <class T> T* Pickup(const std::string& name, engine::Vec3 at, float rotation = 0) {
        engine::Entity& e = world.CreateEntity(name);
        e.SetPosition(at);
        e.SetRotation(rotation);
        e.Add<engine::Body>();
        auto collider = std::make_unique<engine::CircleCollider>();
        collider->radius = 0.25f; // set before the shape is made, when it is attached
        e.AddComponent(std::move(collider));
        return e.Add<T>();
    }
    int Count(const std::string& name) {
        int count = 0;
        world.ForEachLive([&](engine::Entity& e) { count += e.name == name ? 1 : 0; });
        return count;
    }
};

// Coins ---------------------------------------------------------------------------------------

TEST(CoinSpeedFactor, IsTheClockOverTheCreationTimeAndFiniteForACoinMadeAtZero) {
    struct Case {
        double clock;
        float createdAt;
        float factor;
    };
    const Case cases[] = {
        {100, 100, 1.0f}, {110, 100, 1.1f}, {15, 5, 3.0f},  // the coin speeds up with the clock
        {0, 0, 1.0f},     {10, 0, 1.0f},    {10, -1, 1.0f}, // no creation time: the base speed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clock << " / " << c.createdAt);
        EXPECT_NEAR(Coin::SpeedFactor(c.clock, c.createdAt), c.factor, 1e-5f);
    }
}

TEST_F(PickupWorld, CoinHomesInOnTheShipAndAddsExactlyOneCoin) {
    Ship({0, 1, 0});
    GameSaveLoad::CValue = 41;
    Coin* coin = Pickup<Coin>("Coin", {8, 1, 0});
    engine::EntityRef coinEntity = &coin->entity();
    Heard();

    world.Frame(kDt);
    EXPECT_FLOAT_EQ(coin->timeStamp, kDt);
    EXPECT_FLOAT_EQ(coin->dir.x, -1);
    EXPECT_FLOAT_EQ(coin->dir.y, 0);
    EXPECT_NEAR(coin->rb->Velocity().x, -10, 1e-4f);

    Frames(64);
    EXPECT_FALSE(coinEntity);
    EXPECT_EQ(GameSaveLoad::CValue, 42);
}

TEST_F(PickupWorld, CoinMadeWhileTheClockReadsZeroFliesAtAFiniteSpeed) {
    Ship({-6, 0, 0});
    world.time().timeScale = 0; // the clock stands at 0 for the coin's first tick
    Coin* coin = Pickup<Coin>("Coin", {6, 0, 0});
    world.Frame(kDt);
    ASSERT_EQ(coin->timeStamp, 0);

    world.time().timeScale = 1;
    for (int i = 0; i < 30; ++i) {
        world.Frame(kDt);
        const engine::Vec2 v = coin->rb->Velocity();
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << i;
        ASSERT_NEAR(v.Length(), 10, 1e-3f) << i;
        const engine::Vec3 at = coin->entity().Position();
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << i;
    }
}

TEST_F(PickupWorld, VeryFastCoinLandsOnTheShipInsteadOfSwingingAcrossIt) {
    // Made 1 ms into the game, the coin is soon a hundred times faster than its base speed;
    // from 11 units away its 2-unit physics steps would land 1 unit either side of the ship
    // for ever.
    Ship();
    engine::EntityRef coin = &Pickup<Coin>("Coin", {11, 0, 0})->entity();
    world.Frame(0.001f);
    Frames(5 * 64);
    EXPECT_FALSE(coin);
    EXPECT_EQ(GameSaveLoad::CValue, 1);
}

TEST_F(PickupWorld, EveryCoinInFlightLeavesOnTheTickAfterTheShipIsGone) {
    engine::Entity& ship = Ship({-6, 0, 0});
    engine::EntityRef a = &Pickup<Coin>("Coin", {6, 2, 0})->entity();
    engine::EntityRef b = &Pickup<Coin>("Coin", {7, -2, 0})->entity();
    world.Frame(kDt);
    ASSERT_TRUE(a && b);

    ship.SetActive(false); // the run was lost
    world.Frame(kDt);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(GameSaveLoad::CValue, 0);
}

TEST_F(PickupWorld, CoinIgnoresEverythingButTheShip) {
    Ship({-6, 0, 0});
    engine::Entity& rock = world.CreateEntity("Rock");
    rock.tag = "Enemy";
    rock.SetPosition({5, 0, 0});
    rock.Add<engine::Body>();
    rock.Add<engine::CircleCollider>();
    engine::EntityRef coin = &Pickup<Coin>("Coin", {5, 0, 0})->entity();
    Frames(4);
    EXPECT_TRUE(coin);
    EXPECT_EQ(GameSaveLoad::CValue, 0);
}

// Gems and the coin magnet --------------------------------------------------------------------

TEST_F(PickupWorld, GemAndMagnetDriftBackwardsAlongTheirOwnAxis) {
    Gems* gem = Pickup<Gems>("Gem", {5, 0, 0});
    Gems* turnedGem = Pickup<Gems>("Gem", {5, 2, 0}, 90);
    turnedGem->speed = 4;
    CoinMagnet* magnet = Pickup<CoinMagnet>("Magnet", {5, -2, 0});
    world.Frame(kDt);

    EXPECT_NEAR(gem->rb->Velocity().x, -3, 1e-5f);
    EXPECT_NEAR(gem->rb->Velocity().y, 0, 1e-5f);
    EXPECT_NEAR(turnedGem->rb->Velocity().x, 0, 1e-5f);
    EXPECT_NEAR(turnedGem->rb->Velocity().y, -4, 1e-5f);
    EXPECT_NEAR(magnet->rb->Velocity().x, -3, 1e-5f);
    EXPECT_NEAR(magnet->rb->Velocity().y, 0, 1e-5f);

    // Nothing changes the drift later: a second of flight moves them 3 units.
    Frames(64);
    EXPECT_NEAR(gem->entity().Position().x, 2, 0.1f);
    EXPECT_NEAR(magnet->entity().Position().x, 2, 0.1f);
}

TEST_F(PickupWorld, GemAddsAGemAndAPowerUpAndLeavesItsPopupWhereItWasTaken) {
    world.CreateTemplate("GemText");
    Ship({0, 1.5f, 0});
    GameSaveLoad::Gem = 7;
    GameSaveLoad::PowerUps = 30;
    Gems* gem = Pickup<Gems>("Gem", {0.5f, 1.5f, 0});
    gem->GemPopup = engine::TemplateRef("GemText");
    engine::EntityRef gemEntity = &gem->entity();
    Frames(4);

    EXPECT_FALSE(gemEntity);
    EXPECT_EQ(GameSaveLoad::Gem, 8);
    EXPECT_EQ(GameSaveLoad::PowerUps, 31);
    EXPECT_EQ(GameSaveLoad::CValue, 0);
    ASSERT_EQ(Count("GemText"), 1);
    const engine::Vec3 popup = world.FindByName("GemText")->Position();
    EXPECT_NEAR(popup.x, 0.5f, 0.2f); // where the gem was, a few frames of drift later
    EXPECT_FLOAT_EQ(popup.y, 1.5f);
}

TEST_F(PickupWorld, MagnetVanishesOnTheShipAndChangesNoCounter) {
    Ship();
    engine::EntityRef magnet = &Pickup<CoinMagnet>("Magnet", {0.3f, 0, 0})->entity();
    Heard();
    Frames(4);
    EXPECT_FALSE(magnet);
    EXPECT_EQ(GameSaveLoad::CValue, 0);
    EXPECT_EQ(GameSaveLoad::Gem, 0);
    EXPECT_EQ(GameSaveLoad::PowerUps, 0);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(PickupWorld, PurseGemsAndPowerUpCountWrapAtTheirTop) {
    Ship();
    GameSaveLoad::CValue = std::numeric_limits<int32_t>::max();
    GameSaveLoad::Gem = std::numeric_limits<int32_t>::max();
    GameSaveLoad::PowerUps = std::numeric_limits<int64_t>::max();
    Pickup<Coin>("Coin", {0.3f, 0, 0});
    Pickup<Gems>("Gem", {-0.3f, 0, 0});
    Frames(4);
    EXPECT_EQ(GameSaveLoad::CValue, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(GameSaveLoad::Gem, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(GameSaveLoad::PowerUps, std::numeric_limits<int64_t>::min());
}

TEST_F(PickupWorld, CoinAndGemSoundCoinPickTheMagnetIsSilent) {
    struct Case {
        const char* name;
        std::vector<std::string> sounds;
    };
    for (const Case& c :
         {Case{"Coin", {"CoinPick"}}, Case{"Gem", {"CoinPick"}}, Case{"Magnet", {}}}) {
        SCOPED_TRACE(c.name);
        engine::EntityRef ship = &Ship();
        const std::string name = c.name;
        if (name == "Coin") {
            Pickup<Coin>(name, {0.3f, 0, 0});
        } else if (name == "Gem") {
            Pickup<Gems>(name, {0.3f, 0, 0});
        } else {
            Pickup<CoinMagnet>(name, {0.3f, 0, 0});
        }
        Heard();
        Frames(4);
        EXPECT_EQ(Heard(), c.sounds);
        EXPECT_EQ(Count(name), 0);
        world.Destroy(*ship.Get());
        Frames(1);
    }
}

// The coin counter ----------------------------------------------------------------------------

class CoinCounterTest : public PickupWorld {
protected:
    // A counter whose scene reference points at another label, as the scene may place it.
    void Build() {
        engine::Entity& placedEntity = world.CreateEntity("PlacedLabel");
        placed = placedEntity.Add<engine::Label>();
        placed->fontSize = 40;
        engine::Entity& own = world.CreateEntity("CoinCounter");
        label = own.Add<engine::Label>();
        label->fontSize = 40;
        counter = own.Add<Coins>();
        counter->score2 = placed;
    }
    engine::Label* placed = nullptr;
    engine::Label* label = nullptr;
    Coins* counter = nullptr;
};

TEST_F(CoinCounterTest, ShowsThePurseWithSeparatorsAndPulsesOnceAtSceneStart) {
    GameSaveLoad::CValue = 1234567;
    Build();
    world.Frame(kDt);
    EXPECT_EQ(placed->fontSize, 28); // the placed label is reset, then the counter's own is used
    EXPECT_EQ(label->text, engine::NumberFormat::Thousands(1234567));
    EXPECT_EQ(label->text, "1" + engine::NumberFormat::UserSeparator() + "234" +
                               engine::NumberFormat::UserSeparator() + "567");
    EXPECT_EQ(label->fontSize, 30);
    EXPECT_EQ(counter->temp, 1234567);

    // 0.12 s enlarged: 7 ticks of 1/64 s leave 0.0106 s, the 8th takes it to 0 or below.
    Frames(7);
    EXPECT_EQ(label->fontSize, 30);
    Frames(1);
    EXPECT_EQ(label->fontSize, 28);
    Frames(64);
    EXPECT_EQ(label->fontSize, 28);
}

TEST_F(CoinCounterTest, PulsesOnlyWhenThePurseExceedsTheHighestValueShown) {
    GameSaveLoad::CValue = 0;
    Build();
    world.Frame(kDt);
    EXPECT_EQ(label->fontSize, 28); // an empty purse at the start: no pulse
    EXPECT_EQ(label->text, "0");

    struct Step {
        int32_t purse;
        bool pulses;
    };
    // Earn 100, spend 60, earn back to 90 and 100 (no pulse), then pass 100.
    const Step steps[] = {{100, true}, {40, false}, {90, false}, {100, false}, {101, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.purse);
        GameSaveLoad::CValue = s.purse;
        world.Frame(kDt);
        EXPECT_EQ(label->text, engine::NumberFormat::Thousands(s.purse));
        EXPECT_EQ(label->fontSize, s.pulses ? 30 : 28);
        Frames(32); // let a pulse run out
        EXPECT_EQ(label->fontSize, 28);
    }
}

} // namespace
