// The three power-up pickups and the three shields in a small world built in code: a ship with a
// round trigger, pickups and enemies with bodies, announcement and effect templates, and a sound
// manager.

#include "feedback/AudioManager.h"
#include "gameplay/Score.h"
#include "pickups/DriftingPickup.h"
#include "pickups/FollowingShield.h"
#include "pickups/Shield.h"
#include "state/GameSaveLoad.h"
#include "tests/support/PickupWorld.h"

#include "engine/core/Body.h"
#include "engine/core/CircleCollider.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/core/WorldText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using pickuptest::kDt;

// Places pickups, shields and enemies on or near a ship, runs a few frames, and reads the outcome
// from static counters, positions, scales and sounds. A pickup that meets the ship raises its flag
// in Score and adds one to GameSaveLoad::PowerUps; a Score component, where a test adds one, turns
// the flag into a running effect and clears it. Shields are added straight onto bodies and move
// with the ship. SetUp makes the templates that Pickup() wires in, so it has to run first.
enum class Kind { Doubler, Shield, Freeze };

// The result is both the entity's name and the label of a failing case. The return after the
// switch is reached only by a value outside the enum.
const char* NameOf(Kind kind) {
    switch (kind) {
    case Kind::Doubler:
        return "Doubler";
    case Kind::Shield:
        return "ShieldPickup";
    case Kind::Freeze:
        return "FreezePickup";
    }
    return "";
}

class PowerupTest : public pickuptest::PickupWorld {
protected:
    void SetUp() override {
        PickupWorld::SetUp();
        // This is the text on the template itself, not on a live copy. Pickups receive it as Text,
        // next to Object, which names the same template.
        announcementText = world.CreateTemplate("Announcement").Add<engine::WorldText>();
        world.CreateTemplate("FreezeEffect");
    }

    engine::Entity& Enemy(engine::Vec3 at) { return Body("Enemy", "Enemy", at, 0.3f); }

    // A pickup of the kind, wired to the announcement and effect templates.
    engine::Entity& Pickup(Kind kind, engine::Vec3 at, float rotation = 0) {
        engine::Entity& e = Body(NameOf(kind), "Untagged", at, 0.25f);
        e.SetRotation(rotation);
        switch (kind) {
        case Kind::Doubler:
            // The doubler gets no templates, as it announces nothing.
            e.Add<ScoreMultiply>();
            break;
        case Kind::Shield: {
            auto* p = e.Add<SheildPowerup>();
            p->Object = engine::TemplateRef("Announcement");
            p->Text = announcementText;
            break;
        }
        case Kind::Freeze: {
            auto* p = e.Add<Freeze>();
            p->Object = engine::TemplateRef("Announcement");
            p->Text = announcementText;
            p->Effect = engine::TemplateRef("FreezeEffect");
            break;
        }
        }
        return e;
    }
    engine::Body* BodyOf(engine::Entity& e) { return e.Get<engine::Body>(); }

    // Templates are not counted: the doubler's case finds no "Announcement" although its template
    // exists. The pointers are good only until the entities are destroyed.
    std::vector<engine::Entity*> Live(const std::string& name) {
        std::vector<engine::Entity*> found;
        world.ForEachLive([&](engine::Entity& e) {
            if (e.name == name) {
                found.push_back(&e);
            }
        });
        return found;
    }

    // Owned by the template's entity; null until SetUp has run.
    engine::WorldText* announcementText = nullptr;
};

// The pickups ----------------------------------------------------------------------------------

TEST_F(PowerupTest, EachPickupSetsItsOwnFlagCountsOnePowerUpAndShowsWhatItShould) {
    struct Expect {
        Kind kind;
        int32_t doubler, shield, freeze; // Score.Scorex2, Score.Shield, Score.Freeze afterwards
        const char* word;                // the announcement, or nullptr for none
        bool effect;                     // the freeze effect at (0, 6)
    };
    const Expect cases[] = {
        {Kind::Doubler, 1, 0, 0, nullptr, false},
        {Kind::Shield, 0, 1, 0, "SHIELD", false},
        {Kind::Freeze, 0, 0, 1, "FREEZE", true},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(NameOf(c.kind));
        // The flags are static and no Score component clears them here, so without the reset the
        // doubler's 1 would still stand in the shield's row, which expects 0.
        engine::ClassRegistry::Instance().ResetStatics();
        GameSaveLoad::PowerUps = 11;
        // A neutral word, so the word checked below must have been written by this row's pickup.
        announcementText->text = "placeholder";
        engine::Entity& ship = Ship({-2, 1, 0});
        // The centres are 0.2 apart and the pickup's radius is 0.25, so the two overlap from the
        // start.
        engine::EntityRef pickup = &Pickup(c.kind, {-1.8f, 1, 0});
        Frames(4);

        EXPECT_FALSE(pickup);
        EXPECT_EQ(Score::Scorex2, c.doubler);
        EXPECT_EQ(Score::Shield, c.shield);
        EXPECT_EQ(Score::Freeze, c.freeze);
        EXPECT_EQ(GameSaveLoad::PowerUps, 12);

        const auto announcements = Live("Announcement");
        ASSERT_EQ(announcements.size(), c.word ? 1u : 0u);
        if (c.word) {
            EXPECT_EQ(announcements[0]->Get<engine::WorldText>()->text, c.word);
            // The announcement has a fixed place: it appears at (5, 0), not at the pickup's (-1.8,
            // 1).
            EXPECT_TRUE(announcements[0]->Position() == (engine::Vec3{5, 0, 0}));
            EXPECT_EQ(announcements[0]->Rotation(), 0);
        }
        const auto effects = Live("FreezeEffect");
        ASSERT_EQ(effects.size(), c.effect ? 1u : 0u);
        if (c.effect) {
            EXPECT_TRUE(effects[0]->Position() == (engine::Vec3{0, 6, 0}));
        }

        // Copies left alive would add to the next row's count, which must be exactly 0 or 1.
        for (engine::Entity* e : announcements) {
            world.Destroy(*e);
        }
        for (engine::Entity* e : effects) {
            world.Destroy(*e);
        }
        world.Destroy(ship);
        Frames(1);
    }
}

TEST_F(PowerupTest, PickupsDriftBackwardsAlongTheirOwnAxisAndIgnoreAllButTheShip) {
    for (Kind kind : {Kind::Doubler, Kind::Shield, Kind::Freeze}) {
        SCOPED_TRACE(NameOf(kind));
        engine::Entity& ahead = Pickup(kind, {6, 0, 0});
        engine::Entity& turned = Pickup(kind, {6, 2, 0}, 180); // faces left: drifts toward +x
        Enemy({6, 0, 0});                                      // touching, but not the ship
        Frames(4);
        EXPECT_NEAR(BodyOf(ahead)->Velocity().x, -3, 1e-5f);
        EXPECT_NEAR(BodyOf(ahead)->Velocity().y, 0, 1e-5f);
        EXPECT_NEAR(BodyOf(turned)->Velocity().x, 3, 1e-5f);
        // Turning by 180 degrees reverses the drift from -3 to 3 along x. The sine of that angle
        // is not exactly 0 in floating point, hence the looser tolerance on y.
        EXPECT_NEAR(BodyOf(turned)->Velocity().y, 0, 1e-4f);
        EXPECT_FALSE(ahead.DestroyPending());
    }
    // Nothing resets or consumes the flags between kinds, so one check after the loop covers all
    // three.
    EXPECT_EQ(Score::Scorex2 + Score::Shield + Score::Freeze, 0);
    EXPECT_EQ(GameSaveLoad::PowerUps, 0);
}

TEST_F(PowerupTest, PowerUpCountWrapsAtItsTop) {
    GameSaveLoad::PowerUps = std::numeric_limits<int64_t>::max();
    Ship();
    Pickup(Kind::Doubler, {0.3f, 0, 0});
    Frames(4);
    // One more than the largest value becomes the smallest. Overflow of a plain signed addition is
    // undefined in C++, so the count must be raised in a way that is defined to wrap.
    EXPECT_EQ(GameSaveLoad::PowerUps, std::numeric_limits<int64_t>::min());
}

TEST_F(PowerupTest, TheScoreKeeperTurnsEachFlagIntoATwentySecondEffectOnItsNextTick) {
    world.CreateEntity("Score").Add<Score>();
    Ship();
    // The score keeper gets a frame of its own before any pickup exists, so it is already running
    // when the flags are raised.
    Frames(1);
    Pickup(Kind::Doubler, {0.3f, 0, 0});
    Pickup(Kind::Shield, {-0.3f, 0, 0});
    Pickup(Kind::Freeze, {0, 0.3f, 0});
    Frames(4);
    EXPECT_EQ(Score::Scorex2 + Score::Shield + Score::Freeze, 0); // the mailboxes are emptied
    EXPECT_EQ(Score::multiple, 2);
    // The effect starts at 20 s and at most four ticks of 1/64 s have passed, which leaves at
    // least 19.9375.
    EXPECT_GT(Score::Shieldtime, 19.9f);
    EXPECT_EQ(Score::FreezeEnemy, 1);
    EXPECT_EQ(GameSaveLoad::PowerUps, 3);
}

// The shields ---------------------------------------------------------------------------------

TEST_F(PowerupTest, ExtraLifeWaveFollowsTheShipGrowsFiveIn2sAndStandsStillWhilePaused) {
    engine::Entity& ship = Ship({-3, 1, 2});
    engine::Entity& waveEntity = Body("Wave", "Untagged", {4, 4, 4}, 0.5f);
    waveEntity.Add<Shield>();
    world.Frame(kDt);
    // The first tick moves it onto the ship, in the ship's plane at z 0, then it starts growing.
    EXPECT_TRUE(waveEntity.Position() == (engine::Vec3{-3, 1, 0}));
    // The scale grows by 2.5 a second, so the first tick of 1/64 s takes it from 1 to about 1.039.
    EXPECT_FLOAT_EQ(waveEntity.LocalScale().x, 1 + 2.5f * kDt);

    // With the first tick this makes 128 ticks of 1/64 s, and 1 + 2.5 x 2 gives the scale of 6.
    Frames(127); // 2 s in all
    EXPECT_NEAR(waveEntity.LocalScale().x, 6, 1e-4f);
    EXPECT_NEAR(waveEntity.LocalScale().y, 6, 1e-4f);

    ship.SetPosition({2, -1, 0});
    // Stopped time halts the growth but not the following: the ship has just moved, and the wave
    // must still reach it at an unchanged scale.
    world.time().timeScale = 0;
    Frames(64);
    EXPECT_NEAR(waveEntity.LocalScale().x, 6, 1e-4f);
    EXPECT_TRUE(waveEntity.Position() == (engine::Vec3{2, -1, 0}));
}

TEST_F(PowerupTest, ExtraLifeWaveWipesOutTheEnemiesItGrowsOverAndNothingElse) {
    Ship();
    engine::Entity& waveEntity = Body("Wave", "Untagged", {}, 0.5f);
    waveEntity.Add<Shield>();
    // With a radius of 0.3 this enemy begins 1.2 from the ship: beyond the wave's 1.125 after 32
    // frames, within its 1.75 after 64.
    engine::EntityRef near = &Enemy({1.5f, 0, 0});
    // The nearest edge of this one is 3.7 away, so the wave does not reach it during the test.
    engine::EntityRef far = &Enemy({0, 4, 0});
    // The coin begins about 1.21 from the ship, so the wave covers it as well. It survives because
    // of what it is, not where it is.
    engine::EntityRef coin = &Body("Coin", "Coin", {1.5f, 0.2f, 0}, 0.3f);
    Frames(32); // half a second: radius 0.5 x 2.25, reaching 1.1 from the ship
    EXPECT_TRUE(near);
    Frames(32); // a second: radius 1.75, over the near enemy
    EXPECT_FALSE(near);
    EXPECT_TRUE(far);
    EXPECT_TRUE(coin);
    // Enemies removed by the wave bring neither score nor coins.
    EXPECT_EQ(GameSaveLoad::scoreValue, 0);
    EXPECT_EQ(GameSaveLoad::CValue, 0);
}

TEST_F(PowerupTest, BubbleAndOfflineShieldFollowTheShipOnlyTheOfflineShieldRemovesEnemies) {
    engine::Entity& ship = Ship({-4, 1, 3});
    engine::Entity& bubbleEntity = Body("Bubble", "Untagged", {}, 0.8f);
    // These two shields are given their ship through Player, whereas the wave in the tests above
    // follows it without being given one.
    bubbleEntity.Add<SheildPlayer>()->Player = &ship;
    engine::Entity& offlineEntity = Body("Offline", "Untagged", {}, 0.8f);
    offlineEntity.Add<Offlineshield>()->Player = &ship;
    world.Frame(kDt);
    EXPECT_TRUE(bubbleEntity.Position() == (engine::Vec3{-4, 1, 0}));
    EXPECT_TRUE(offlineEntity.Position() == (engine::Vec3{-4, 1, 0}));

    ship.SetPosition({3, -2, 0});
    world.Frame(kDt);
    EXPECT_TRUE(bubbleEntity.Position() == (engine::Vec3{3, -2, 0}));
    EXPECT_TRUE(offlineEntity.Position() == (engine::Vec3{3, -2, 0}));

    // The bubble only sounds: the enemy it touches is left for the ship. The offline shield
    // takes the enemy away itself, without any reward.
    bubbleEntity.SetActive(false);
    // The enemy and the coin both lie 0.5 from the shield's centre, on opposite sides and well
    // inside its 0.8 radius, so only their kind decides which one goes.
    engine::EntityRef enemy = &Enemy({3.5f, -2, 0});
    engine::EntityRef coin = &Body("Coin", "Coin", {2.5f, -2, 0}, 0.3f);
    Frames(4);
    EXPECT_FALSE(enemy);
    EXPECT_TRUE(coin);
    EXPECT_EQ(GameSaveLoad::scoreValue, 0);
    EXPECT_EQ(GameSaveLoad::CValue, 0);

    bubbleEntity.SetActive(true);
    offlineEntity.SetActive(false);
    // The earlier enemy is gone, so a new one takes its place to meet the bubble alone.
    enemy = &Enemy({3.5f, -2, 0});
    Frames(4);
    EXPECT_TRUE(enemy);

    // Without its ship a shield stays where it is.
    world.Destroy(ship);
    Frames(2);
    // Only the bubble is checked, as the offline shield was switched off above.
    EXPECT_TRUE(bubbleEntity.Position() == (engine::Vec3{3, -2, 0}));
}

TEST_F(PowerupTest, EachPickupAndShieldMakesItsOwnSound) {
    struct Case {
        // This names the case and also selects the setup by exact comparison. The wave has no
        // comparison of its own: any name not matched below builds a wave.
        const char* what;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"doubler", {"CoinPick"}}, {"shield pickup", {"Shield"}}, {"freeze pickup", {}},
        {"bubble", {"Shield"}},    {"offline shield", {"Bomb"}},  {"wave", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        engine::EntityRef ship = &Ship();
        engine::EntityRef thing;
        if (what == "doubler") {
            thing = &Pickup(Kind::Doubler, {0.3f, 0, 0});
        } else if (what == "shield pickup") {
            thing = &Pickup(Kind::Shield, {0.3f, 0, 0});
        } else if (what == "freeze pickup") {
            thing = &Pickup(Kind::Freeze, {0.3f, 0, 0});
        } else {
            // A shield on the ship and an enemy touching it away from the ship's own trigger.
            ship->SetPosition({-5, 0, 0});
            engine::Entity& shield = Body("Shield", "Untagged", {}, 2);
            if (what == "bubble") {
                shield.Add<SheildPlayer>()->Player = ship;
            } else if (what == "offline shield") {
                shield.Add<Offlineshield>()->Player = ship;
            } else {
                shield.Add<Shield>();
            }
            // The shield is made at the origin, 3.5 from this enemy and out of reach with radii of
            // 2 and 0.3. Once it has followed the ship to -5 it is 1.5 away and touches.
            Enemy({-3.5f, 0, 0});
            thing = &shield;
        }
        // Reading the sounds also empties the list, so this call drops anything heard before the
        // frames under test.
        Heard();
        Frames(4);
        const std::vector<std::string> heard = Heard();
        EXPECT_EQ(heard, c.sounds);
        // A leftover enemy or shield could sound in the next row, so everything goes except the
        // sound manager, through which the later rows are heard.
        world.ForEachLive([&](engine::Entity& e) {
            if (e.name != "AudioManager") {
                world.Destroy(e);
            }
        });
        Frames(1);
    }
}

} // namespace
