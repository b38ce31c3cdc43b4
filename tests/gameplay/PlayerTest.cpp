// The ship in a small world with a camera, a fire point, bullet and flash templates and the
// backdrop bodies: steering towards the held finger inside the play area and the glide after
// it lifts, the fire countdown and the bullet choice, what an enemy's touch means, and the
// backdrop wrap. The two alternative steerings, TouchMove and TouchMoveNew, close the file.

#include "FakeEnemy.h"

#include "engine/base/Random.h"
#include "engine/core/Body.h"
#include "engine/core/Camera.h"
#include "engine/core/CircleCollider.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "gameplay/ColourBullet.h"
#include "gameplay/Muzzle.h"
#include "gameplay/PauseMenu.h"
#include "gameplay/Player.h"
#include "gameplay/Score.h"
#include "gameplay/TouchMove.h"
#include "gameplay/TouchMoveNew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kPlayerDt = 0.02f;

// A world with a camera over the play area (x -8.9..8.9, y -5..5 on a 16:9 screen) and a
// finger driven through the mouse.
class Rig {
public:
    Rig() {
        world.time().fixedDeltaTime = kPlayerDt;
        engine::Entity& cam = world.CreateEntity("Main Camera");
        cam.SetPosition({0, 0, -10});
        camera = cam.Add<engine::Camera>();
    }

    void Press(engine::Vec2 at) {
        const engine::Vec2 s = camera->WorldToScreen(at);
        input().MouseButton(true, s.x, s.y);
    }
    void MoveFinger(engine::Vec2 to) {
        const engine::Vec2 s = camera->WorldToScreen(to);
        input().MouseMove(s.x, s.y);
    }
    void Lift() { input().MouseButton(false, 0, 0); }

    void Frames(int n, float dt = kPlayerDt) {
        for (int i = 0; i < n; ++i) {
            input().BeginFrame(dt);
            world.Frame(dt);
        }
    }
    engine::Input& input() { return world.systems().input(); }

    bool Alive(const engine::Entity* which) const {
        bool found = false;
        world.ForEachLive([&](engine::Entity& e) { found = found || &e == which; });
        return found;
    }

    engine::World world{engine::SceneLoader::Files()};
    engine::Camera* camera = nullptr;
};

// The ship with its fire point 0.6 ahead, bullet templates of the four colours (named after
// the ship's fields) and the flash.
class ShipRig : public Rig {
public:
    explicit ShipRig(engine::Vec3 at = {0, 0, 0}) {
        for (const char* name : {"RedBullet", "BlueBullet", "GreenBullet", "YellowBullet"}) {
            engine::Entity& t = world.CreateTemplate(name);
            t.tag = "Bullet";
            t.Add<engine::Body>();
        }
        world.CreateTemplate("Muzel").Add<Muzzle>();

        engine::Entity& s = world.CreateEntity("Ship");
        s.tag = "Player";
        s.SetPosition(at);
        body = s.Add<engine::Body>();
        s.Add<engine::CircleCollider>()->radius = 0.4f;
        engine::Entity& point = world.CreateEntity("FirePoint", &s);
        point.SetLocalPosition({0.6f, 0, 0});
        player = s.Add<Player>();
        player->rb = body;
        player->firePoint = &point;
        player->RedBullet = engine::TemplateRef("RedBullet");
        player->BlueBullet = engine::TemplateRef("BlueBullet");
        player->GreenBullet = engine::TemplateRef("GreenBullet");
        player->YellowBullet = engine::TemplateRef("YellowBullet");
        player->Muzel = engine::TemplateRef("Muzel");
        ship = &s;
        fire = &point;
    }

    std::vector<engine::Entity*> Tagged(const std::string& tag) const {
        return world.FindAllWithTag(tag);
    }
    int Flashes() const {
        int n = 0;
        world.ForEachLive([&](engine::Entity& e) { n += e.Get<Muzzle>() != nullptr; });
        return n;
    }

    engine::Entity* ship = nullptr;
    engine::Entity* fire = nullptr;
    engine::Body* body = nullptr;
    Player* player = nullptr;
};

class PlayerTest : public testing::Test {
protected:
    void SetUp() override {
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Random::Seed(11);
    }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }
};

TEST_F(PlayerTest, SteersTowardsTheFingerHeldToThePlayArea) {
    struct Case {
        engine::Vec2 finger;
        engine::Vec2 target;
    };
    const std::vector<Case> cases = {
        {{3, 1}, {3, 1}},              // inside: the finger itself
        {{8.7f, 0}, {8, 0}},           // beyond the right edge
        {{-8.7f, -4.9f}, {-8, -4.4f}}, // beyond the lower left corner
        {{0, 4.5f}, {0, 2.4f}},        // above the top: pulled to the top edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finger.x << ", " << c.finger.y);
        ShipRig rig({1, -1, 0});
        rig.player->MoveEnabled();
        rig.Press(c.finger);
        rig.Frames(1);
        EXPECT_EQ(rig.player->tou, 1);
        EXPECT_NEAR(rig.player->touchPosition.x, c.finger.x, 1e-3);
        EXPECT_NEAR(rig.player->touchPosition.y, c.finger.y, 1e-3);
        EXPECT_NEAR(rig.player->direction.x, c.target.x - 1, 1e-3);
        EXPECT_NEAR(rig.player->direction.y, c.target.y + 1, 1e-3);
        // Not normalised: speed grows with the distance.
        const engine::Vec2 v = rig.body->Velocity();
        EXPECT_NEAR(v.x, (c.target.x - 1) * 170 * kPlayerDt, 1e-3);
        EXPECT_NEAR(v.y, (c.target.y + 1) * 170 * kPlayerDt, 1e-3);
    }
}

TEST_F(PlayerTest, ADirectionKeyFliesTheShipOnFromWhereItIsAndFiresInsideThePlayArea) {
    ShipRig rig({-5, -2, 0});
    rig.player->MoveEnabled();
    rig.Frames(1);
    // The keys' finger waits at the ship, so a press steers from there: no pull towards the
    // middle of the screen, where the finger started.
    rig.input().Key(engine::InputKey::Right, true);
    rig.Frames(50);
    const engine::Vec3 flown = rig.ship->Position();
    EXPECT_GT(flown.x, -5 + 4);
    EXPECT_NEAR(flown.y, -2, 0.05);
    EXPECT_GT(rig.Flashes(), 0) << "a held direction fires, as a finger on the screen does";

    // Held on, the finger stops at the play area's edge and the ship settles there.
    rig.Frames(250);
    const engine::Vec2 finger = rig.camera->ScreenToWorld(
        {rig.input().VirtualFingerPosition().x, rig.input().VirtualFingerPosition().y});
    EXPECT_NEAR(finger.x, 8, 0.01);
    EXPECT_NEAR(rig.ship->Position().x, 8, 0.05);

    // Released in mid-flight, the finger lifts at the ship and the ship stops there rather
    // than gliding on.
    rig.input().Key(engine::InputKey::Left, true);
    rig.input().Key(engine::InputKey::Right, false);
    rig.Frames(40);
    rig.input().Key(engine::InputKey::Left, false);
    const float releasedAt = rig.ship->Position().x;
    rig.Frames(50);
    EXPECT_EQ(rig.input().TouchCount(), 0);
    EXPECT_EQ(rig.player->tou, 0);
    EXPECT_NEAR(rig.ship->Position().x, releasedAt, 0.2);
}

TEST_F(PlayerTest, TheShipSettlesOnTheEdgeAndNeverPassesItByMoreThanOneStep) {
    {
        ShipRig rig;
        rig.player->MoveEnabled();
        rig.Press({8.8f, 4.8f});
        float worstX = 0, worstY = 0;
        for (int frame = 0; frame < 400; ++frame) {
            rig.Frames(1);
            worstX = std::max(worstX, rig.ship->Position().x);
            worstY = std::max(worstY, rig.ship->Position().y);
        }
        EXPECT_NEAR(rig.ship->Position().x, 8, 0.01);
        EXPECT_NEAR(rig.ship->Position().y, 2.4f, 0.01);
        EXPECT_LT(worstX, 8 + 0.2f);
        EXPECT_LT(worstY, 2.4f + 0.2f);
    }

    // A ship put outside is back on the edge after one fixed step, with no finger at all.
    ShipRig outside({12, -7, 3});
    outside.Frames(1);
    EXPECT_EQ(outside.ship->Position(), (engine::Vec3{8, -4.4f, 0}));
}

TEST_F(PlayerTest, AfterTheFingerLiftsTheShipGlidesOnAlongTheLastOffsetWithADecayingGain) {
    ShipRig rig;
    rig.player->MoveEnabled();
    rig.Press({4, 2});
    rig.Frames(5);
    rig.Lift();
    rig.Frames(1); // the lifted finger still counts this frame: its offset is the last
    EXPECT_EQ(rig.player->tou, 0);
    const engine::Vec3 last = rig.player->direction;
    float gain = rig.player->moveSpeed;
    EXPECT_NEAR(gain, 170 * (1 - 2.2f * kPlayerDt), 1e-3);
    for (int step = 0; step < 20; ++step) {
        rig.Frames(1);
        const engine::Vec2 v = rig.body->Velocity();
        EXPECT_NEAR(v.x, last.x * gain * kPlayerDt, 1e-4); // not re-aimed at the old target
        EXPECT_NEAR(v.y, last.y * gain * kPlayerDt, 1e-4);
        gain *= 1 - 2.2f * kPlayerDt;
        EXPECT_NEAR(rig.player->moveSpeed, gain, 1e-3);
    }
    EXPECT_EQ(rig.player->direction, last);
}

TEST_F(PlayerTest, AFingerLiftedOnAFrameWithoutAFixedStepStillStartsTheGlide) {
    ShipRig rig;
    rig.player->MoveEnabled();
    rig.Press({4, 2});
    rig.Frames(5);
    rig.Lift();
    rig.Frames(1, 0.01f); // too short for a fixed step
    rig.Frames(1, 0.01f); // the finger is gone; this frame's step reads its lift
    EXPECT_EQ(rig.player->tou, 0);
    EXPECT_NEAR(rig.player->moveSpeed, 170 * (1 - 2.2f * kPlayerDt), 1e-3);
}

TEST_F(PlayerTest, SteeringWaitsForMoveEnabledAndStopsWithMoveDisabled) {
    ShipRig rig({-2, 0, 0});
    rig.Press({5, 1});
    rig.Frames(10);
    EXPECT_EQ(rig.player->tou, 0);
    EXPECT_EQ(rig.player->direction, engine::Vec3{});
    EXPECT_EQ(rig.ship->Position(), (engine::Vec3{-2, 0, 0}));

    // Enabled: steering at once, at full gain.
    rig.player->MoveEnabled();
    EXPECT_EQ(rig.player->tou, 1);
    rig.Frames(1);
    EXPECT_FLOAT_EQ(rig.player->moveSpeed, 170);
    EXPECT_GT(rig.ship->Position().x, -2);

    rig.player->MoveDisabled();
    const engine::Vec3 kept = rig.player->direction;
    rig.MoveFinger({-6, -3});
    rig.Frames(3);
    EXPECT_EQ(rig.player->tou, 0);
    EXPECT_EQ(rig.player->direction, kept);
}

TEST_F(PlayerTest, FireCountdownRunsOnlyWhileAFingerIsDownAndKeepsItsValueBetweenTouches) {
    // Frames of 0.03 s keep every step of the countdown clear of 0.
    constexpr float dt = 0.03f;
    {
        ShipRig rig;
        PauseMenu::RedBullet = true;
        rig.Press({-3, 0}); // firing does not wait for steering
        std::vector<int> shotFrames;
        size_t bullets = 0;
        auto run = [&](int from, int to) {
            for (int frame = from; frame <= to; ++frame) {
                rig.Frames(1, dt);
                if (rig.Tagged("Bullet").size() != bullets) {
                    bullets = rig.Tagged("Bullet").size();
                    shotFrames.push_back(frame);
                }
            }
        };
        // 17 ticks take 0.5 below zero; the 18th fires; then every third.
        run(1, 22);
        EXPECT_EQ(shotFrames, (std::vector<int>{18, 21}));
        rig.Lift();
        run(23, 40); // frame 23 still sees the lifted finger and counts down once more
        EXPECT_NEAR(rig.player->interval, -0.01f, 1e-4);
        rig.Press({-3, 0});
        run(41, 41); // no new wait of 0.5 s: the countdown was already through
        EXPECT_EQ(shotFrames, (std::vector<int>{18, 21, 41}));
    }

    // The end screen stops the fire, finger or not.
    ShipRig ended;
    PauseMenu::GameEnded = true;
    ended.Press({0, 0});
    ended.Frames(60, dt);
    EXPECT_FLOAT_EQ(ended.player->interval, 0.5f);
    EXPECT_EQ(ended.Flashes(), 0);
}

TEST_F(PlayerTest, AShotTakesTheFirstSelectedColourWithItsSpreadAndAlwaysFlashes) {
    struct Case {
        bool red, blue, green, yellow;
        const char* bullet; // nullptr: no bullet
        float spread;
    };
    const std::vector<Case> cases = {
        {true, true, false, true, "RedBullet", 0.15f},
        {false, true, true, false, "BlueBullet", 0.2f},
        {false, false, true, true, "GreenBullet", 0.2f},
        {false, false, false, true, "YellowBullet", 0.2f},
        {false, false, false, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bullet ? c.bullet : "none selected");
        ShipRig rig({-3, 1, 0});
        PauseMenu::RedBullet = c.red, PauseMenu::BlueBullet = c.blue;
        PauseMenu::GreenBullet = c.green, PauseMenu::YellowBullet = c.yellow;
        const engine::Vec3 f = rig.fire->Position();
        for (int shot = 0; shot < 40; ++shot) {
            rig.player->Shoot();
        }
        const auto bullets = rig.Tagged("Bullet");
        ASSERT_EQ(bullets.size(), c.bullet ? 40u : 0u);
        float widest = 0;
        for (const engine::Entity* b : bullets) {
            EXPECT_EQ(b->name, c.bullet);
            EXPECT_FLOAT_EQ(b->Position().x, f.x);
            EXPECT_EQ(b->Rotation(), 0);
            widest = std::max(widest, std::fabs(b->Position().y - f.y));
        }
        EXPECT_LE(widest, c.spread + 1e-5f);
        if (c.bullet) {
            EXPECT_GT(widest, c.spread * 0.7f); // the spread is really used
        }
        EXPECT_EQ(rig.Flashes(), 40);
        rig.world.ForEachLive([&](engine::Entity& e) {
            if (e.Get<Muzzle>()) {
                EXPECT_FLOAT_EQ(e.Position().x, f.x + 0.1f);
                EXPECT_FLOAT_EQ(e.Position().y, f.y);
            }
        });
    }
}

TEST_F(PlayerTest, AnEnemysTouchKillsItUnderTheShieldIsIgnoredInGraceAndOtherwiseEndsTheRun) {
    struct Case {
        const char* name;
        const char* tag;
        float shieldtime;
        bool cannotDie;
        bool enemyDies;
        bool runEnds;
    };
    const std::vector<Case> cases = {
        {"shielded", "Enemy", 3, false, true, false},
        {"shielded in grace", "Enemy", 3, true, true, false},
        {"grace", "Enemy", 0, true, false, false},
        {"unprotected", "Enemy", 0, false, false, true},
        {"not an enemy", "Coin", 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ClassRegistry::Instance().ResetStatics();
        ShipRig rig;
        Score::Shieldtime = c.shieldtime;
        Player::CannotDie = c.cannotDie;
        // Two kinds on one entity: the shield kills the first in kind order, Enemy2 here.
        engine::Entity& enemy = rig.world.CreateEntity("enemy");
        enemy.tag = c.tag;
        auto* third = enemy.Add<FakeEnemy>("Enemy3");
        auto* second = enemy.Add<FakeEnemy>("Enemy2");
        rig.body->SetVelocity({1, 2});
        rig.player->TriggerContact(enemy);
        EXPECT_EQ(second->deaths, c.enemyDies ? 1 : 0);
        // The enemy's own ram side too, in case the ship heard of the contact first.
        EXPECT_EQ(second->rams, c.enemyDies ? 1 : 0);
        EXPECT_EQ(third->deaths, 0);
        EXPECT_EQ(PauseMenu::GameBeganToEnd, c.runEnds);
        EXPECT_EQ(rig.body->Velocity(), (c.runEnds ? engine::Vec2{} : engine::Vec2{1, 2}));
    }

    // The same through the physics: an enemy flying into the unprotected ship.
    engine::ClassRegistry::Instance().ResetStatics();
    ShipRig rig;
    engine::Entity& ball = rig.world.CreateEntity("ball");
    ball.tag = "Enemy";
    ball.SetPosition({2, 0, 0});
    ball.Add<engine::Body>()->SetVelocity({-10, 0});
    ball.Add<engine::CircleCollider>()->radius = 0.3f;
    rig.Frames(10);
    EXPECT_TRUE(PauseMenu::GameBeganToEnd);
}

TEST_F(PlayerTest, TheBackdropScrollsAndWrapsTilesAndPlanetsToTheRight) {
    ShipRig rig;
    auto backdrop = [&](const char* name, engine::Vec3 at) -> engine::Body* {
        engine::Entity& e = rig.world.CreateEntity(name);
        e.SetPosition(at);
        e.Add<engine::SpriteDisplay>();
        return e.Add<engine::Body>();
    };
    engine::Body* tileC = backdrop("bgC", {0, 0, 0});
    engine::Body* tileR = backdrop("bgR", {21, 0, 0});
    engine::Body* far = backdrop("PlanetFar", {5, -2.45f, 0});
    engine::Body* close = backdrop("PlanetClose", {40, -1.18f, 0});
    rig.player->bgC = tileC, rig.player->bgR = tileR;
    rig.player->PlanetFar = far, rig.player->PlanetClose = close;
    rig.player->FarP = far->entity().Get<engine::SpriteDisplay>();
    rig.player->CloseP = close->entity().Get<engine::SpriteDisplay>();
    rig.player->PlanetImages = {"planet0", "planet1", "planet2", "planet3", "planet4"};

    rig.Frames(1);
    EXPECT_FLOAT_EQ(tileC->Velocity().x, -3 * kPlayerDt);
    EXPECT_FLOAT_EQ(tileR->Velocity().x, -3 * kPlayerDt);
    EXPECT_FLOAT_EQ(far->Velocity().x, -8 * kPlayerDt);
    EXPECT_FLOAT_EQ(close->Velocity().x, -20 * kPlayerDt);
    EXPECT_FLOAT_EQ(tileC->Velocity().y, 0);

    struct Case {
        const char* name;
        float c, r;         // tile x before the frame
        float wantC, wantR; // after the wrap
    };
    const float drift = -3 * kPlayerDt * kPlayerDt; // one fixed step of tile scroll
    const std::vector<Case> cases = {
        {"first tile out", -20.5f, 0, drift + 21, drift},
        {"second tile out", -19.5f, -20.5f, -19.5f + drift, -19.5f + drift + 21},
        {"both out: the second follows the first's new place", -20.5f, -20.5f, 0.5f + drift,
         21.5f + drift},
        {"neither", -19.5f, 1.5f, -19.5f + drift, 1.5f + drift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tileC->entity().SetPosition({c.c, 3, 0}); // a wrapped tile lands at y = 0
        tileR->entity().SetPosition({c.r, 0, 0});
        rig.Frames(1);
        EXPECT_NEAR(tileC->entity().Position().x, c.wantC, 1e-3);
        EXPECT_NEAR(tileR->entity().Position().x, c.wantR, 1e-3);
        if (c.wantC > 0) {
            EXPECT_EQ(tileC->entity().Position().y, 0);
        }
    }

    std::vector<int> farSeen(5, 0), closeSeen(5, 0);
    for (int wrap = 0; wrap < 40; ++wrap) {
        far->entity().SetPosition({-11.5f, 0, 0});
        close->entity().SetPosition({-25.5f, 0, 0});
        rig.Frames(1);
        EXPECT_EQ(far->entity().Position(), (engine::Vec3{13, -2.45f, 0}));
        EXPECT_EQ(close->entity().Position(), (engine::Vec3{80, -1.18f, 0}));
        ASSERT_GE(rig.player->ran1, 0);
        ASSERT_LE(rig.player->ran1, 4);
        ASSERT_GE(rig.player->ran3, 0);
        ASSERT_LE(rig.player->ran3, 4);
        ++farSeen[static_cast<size_t>(rig.player->ran1)];
        ++closeSeen[static_cast<size_t>(rig.player->ran3)];
        EXPECT_EQ(rig.player->FarP->picture, "planet" + std::to_string(rig.player->ran1));
        EXPECT_EQ(rig.player->CloseP->picture, "planet" + std::to_string(rig.player->ran3));
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_GT(farSeen[static_cast<size_t>(i)], 0);
        EXPECT_GT(closeSeen[static_cast<size_t>(i)], 0);
    }
    // Not yet out: the planets stay.
    far->entity().SetPosition({-10.9f, 0, 0});
    rig.Frames(1);
    EXPECT_LT(far->entity().Position().x, -10.9f);

    // Fewer than five pictures: a draw past the list leaves the picture as it was.
    rig.player->PlanetImages = {"only"};
    rig.player->FarP->picture = "before";
    for (int wrap = 0; wrap < 10; ++wrap) {
        far->entity().SetPosition({-11.5f, 0, 0});
        rig.Frames(1);
        EXPECT_EQ(rig.player->FarP->picture, rig.player->ran1 == 0 ? "only" : "before");
        rig.player->FarP->picture = "before";
    }
}

// TouchMove: the same follow-the-finger idea with gain 200, decay 3.8 and no vertical steering
// above 2.46, stopped by the end screen rather than by an enabling call.
TEST_F(PlayerTest, TouchMoveSteersInItsOwnBandAndStopsSteeringAtTheEndScreen) {
    struct Case {
        engine::Vec2 finger;
        engine::Vec2 direction; // from a mover at (1, -1)
    };
    const std::vector<Case> cases = {
        {{3, 2.45f}, {2, 3.45f}},    // just inside the band's top
        {{3, 2.5f}, {2, 0}},         // above it: no vertical steering
        {{8.7f, -4.8f}, {7, -3.4f}}, // right and below: held to the edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finger.x << ", " << c.finger.y);
        Rig rig;
        engine::Entity& mover = rig.world.CreateEntity("mover");
        mover.SetPosition({1, -1, 0});
        auto* body = mover.Add<engine::Body>();
        auto* touch = mover.Add<TouchMove>();
        rig.Press(c.finger);
        rig.Frames(1);
        EXPECT_EQ(touch->rigbody.Get(), body);
        EXPECT_NEAR(touch->direction.x, c.direction.x, 1e-3);
        EXPECT_NEAR(touch->direction.y, c.direction.y, 1e-3);
        EXPECT_NEAR(body->Velocity().x, c.direction.x * 200 * kPlayerDt, 1e-3);
    }

    Rig rig;
    engine::Entity& mover = rig.world.CreateEntity("mover");
    mover.Add<engine::Body>();
    auto* touch = mover.Add<TouchMove>();
    rig.Press({2, 0});
    rig.Frames(1);
    rig.Lift();
    rig.Frames(1);
    EXPECT_EQ(touch->tou, 0);
    EXPECT_NEAR(touch->moveSpeed, 200 * (1 - 3.8f * kPlayerDt), 1e-3);
    // With the end screen up a finger no longer steers or restores the gain.
    PauseMenu::GameEnded = true;
    const engine::Vec3 kept = touch->direction;
    rig.Press({-5, 1});
    rig.Frames(2);
    EXPECT_EQ(touch->direction, kept);
    EXPECT_NEAR(touch->moveSpeed, 200 * std::pow(1 - 3.8f * kPlayerDt, 3.0f), 1e-3);
}

// TouchMoveNew: a relative drag that moves the entity by the finger's own travel.
TEST_F(PlayerTest, TouchMoveNewMovesByTheFingersTravelHeldToItsNarrowerArea) {
    Rig rig;
    engine::Entity& mover = rig.world.CreateEntity("mover");
    mover.SetPosition({-1, 0, 0});
    mover.Add<TouchMoveNew>();
    rig.Press({3, 1}); // where the finger lands does not matter
    rig.Frames(2);
    EXPECT_EQ(mover.Position(), (engine::Vec3{-1, 0, 0}));
    rig.MoveFinger({4, 0.5f});
    rig.Frames(1);
    EXPECT_NEAR(mover.Position().x, 0, 1e-3);
    EXPECT_NEAR(mover.Position().y, -0.5f, 1e-3);
    rig.Frames(3); // held still: no further travel
    EXPECT_NEAR(mover.Position().x, 0, 1e-3);

    // A long drag right stops at x = 4 on the next step.
    rig.MoveFinger({8.8f, 0.5f});
    rig.Frames(2);
    EXPECT_FLOAT_EQ(mover.Position().x, 4);

    // The end screen stops the drag.
    PauseMenu::GameEnded = true;
    rig.MoveFinger({2, 0.5f});
    rig.Frames(2);
    EXPECT_FLOAT_EQ(mover.Position().x, 4);
}

TEST_F(PlayerTest, TouchMoveNewFollowsAMoveMadeOnAFrameWithoutAFixedStep) {
    Rig rig;
    engine::Entity& mover = rig.world.CreateEntity("mover");
    mover.SetPosition({-1, 0, 0});
    mover.Add<TouchMoveNew>();
    rig.Press({3, 1});
    rig.Frames(1);
    // At 100 frames a second every other frame has no fixed step; the finger moves on one.
    rig.MoveFinger({4, 0.5f});
    rig.Frames(1, 0.01f);
    EXPECT_EQ(mover.Position(), (engine::Vec3{-1, 0, 0}));
    rig.Frames(1, 0.01f);
    EXPECT_NEAR(mover.Position().x, 0, 1e-3);
    EXPECT_NEAR(mover.Position().y, -0.5f, 1e-3);
    rig.Frames(4, 0.01f);
    EXPECT_NEAR(mover.Position().x, 0, 1e-3);
}

} // namespace
