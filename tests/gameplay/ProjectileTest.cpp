// The bullets, the muzzle flash and the play-area borders in a small world: each bullet colour
// flies straight at its speed with its level's damage, hurts only its own enemy kind, is used
// up by any enemy and passes everything else; the flash lives 0.1 s of game time; the borders
// remove what they are meant to.

#include "FakeEnemy.h"

#include "engine/base/Random.h"
#include "engine/core/Body.h"
#include "engine/core/CircleCollider.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/World.h"
#include "gameplay/Border2.h"
#include "gameplay/Bullet.h"
#include "gameplay/ColourBullet.h"
#include "gameplay/Muzzle.h"
#include "gameplay/PauseMenu.h"
#include "gameplay/ScriptGameBorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Handed to world.Frame and also set as the fixed step in SetUp, so a frame and a fixed step have
// the same length. At the coloured bullets' usual speed of 15 that is 0.3 units of flight per
// frame.
constexpr float kProjectileDt = 0.02f;

// One row per coloured bullet. The level is held as a pointer to the static shop level, so a test
// can write through it and the next bullet fired sees the new value.
struct Colour {
    const char* bullet; // behaviour class, also the template's name here
    const char* hurts;  // the enemy kind it damages
    int32_t* level;     // the shop level it reads
    int32_t levelZeroDamage;
};

// Built once, on the first call. The table keeps the addresses of the levels and not their values,
// so it stays right when the levels change or are reset.
const std::vector<Colour>& Colours() {
    static const std::vector<Colour> colours = {
        {"BulletRed", "Enemy1", &PauseMenu::RedBulletLevel, 10},
        {"BulletBlue", "Enemy2", &PauseMenu::BlueBulletLevel, 25},
        {"BulletGreen", "Enemy3", &PauseMenu::GreenBulletLevel, 50},
        {"BulletYellow", "Enemy4", &PauseMenu::YellowBulletLevel, 100},
    };
    return colours;
}

class ProjectileTest : public testing::Test {
protected:
    // The shop levels are statics and outlive the fixture's world, so they are reset on both sides
    // of a test. Otherwise the 999 left by the damage test would spoil the level-zero damages
    // expected further down. The fixed seed makes the tint and size draws repeat from run to run.
    void SetUp() override {
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Random::Seed(7);
        world.time().fixedDeltaTime = kProjectileDt;
    }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }

    // A bullet template as the play scene has it: tag, body, trigger and a tinted picture.
    void BulletTemplate(const std::string& behaviour) {
        engine::Entity& t = world.CreateTemplate(behaviour);
        t.tag = "Bullet";
        auto* body = t.Add<engine::Body>();
        t.Add<engine::CircleCollider>()->radius = 0.1f;
        auto* picture = t.Add<engine::SpriteDisplay>();
        // The behaviour is made from its class name, so that one string serves as class, template
        // name and TemplateRef.
        t.AddComponent(engine::ClassRegistry::Instance().Make(behaviour));
        // Six different colours, as many as the widest draw can pick, so a picture's colour tells
        // which index was used.
        const std::vector<engine::Color> tints = {
            engine::Color::Hex(0xff0000), engine::Color::Hex(0x00ff00),
            engine::Color::Hex(0x0000ff), engine::Color::Hex(0xffff00),
            engine::Color::Hex(0x00ffff), engine::Color::Hex(0xff00ff)};
        // References are wired by hand. They point at the template's own components, whereas the
        // tests read the body and picture of the spawned copy. The green bullet gets only a body,
        // and the plain Bullet keeps its body in rb2.
        if (auto* b = t.Get<BulletRed>()) {
            b->rb = body, b->image = picture, b->colors = tints;
        } else if (auto* b = t.Get<BulletBlue>()) {
            b->rb = body, b->image = picture, b->colors = tints;
        } else if (auto* b = t.Get<BulletGreen>()) {
            b->rb = body;
        } else if (auto* b = t.Get<BulletYellow>()) {
            b->rb = body, b->image = picture, b->colors = tints;
        } else if (auto* b = t.Get<Bullet>()) {
            b->rb2 = body, b->image = picture, b->colors = tints;
        }
    }

    // FakeEnemy has to be the last component added, because the flight test finds it with
    // Components().back(). A null enemyKind leaves it out, which gives a tagged collider with no
    // health to lose.
    engine::Entity& Thing(const std::string& name, const std::string& tag, engine::Vec3 at,
                          const char* enemyKind = nullptr) {
        engine::Entity& e = world.CreateEntity(name);
        e.tag = tag;
        e.SetPosition(at);
        e.Add<engine::Body>();
        e.Add<engine::CircleCollider>()->radius = 0.3f;
        if (enemyKind) {
            e.Add<FakeEnemy>(enemyKind);
        }
        return e;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(kProjectileDt);
        }
    }

    // Tries the four coloured behaviours in turn, then takes the entity for a plain Bullet without
    // a null check, so the entity must carry one of the five.
    static int32_t DamageOf(const engine::Entity& bullet) {
        if (auto* b = bullet.Get<BulletRed>()) return b->damage;
        if (auto* b = bullet.Get<BulletBlue>()) return b->damage;
        if (auto* b = bullet.Get<BulletGreen>()) return b->damage;
        if (auto* b = bullet.Get<BulletYellow>()) return b->damage;
        return bullet.Get<Bullet>()->damage;
    }

    engine::World world{engine::SceneLoader::Files()};
};

TEST_F(ProjectileTest, EachColourFliesStraightWithItsLevelsDamageFixedWhenFired) {
    for (const Colour& c : Colours()) {
        SCOPED_TRACE(c.bullet);
        BulletTemplate(c.bullet);
        // Damage grows as levelZeroDamage * (level + 1): a red bullet does 10 at level 0, 40 at
        // level 3 and 9990 at level 998.
        for (int32_t level : {0, 3, 998}) {
            SCOPED_TRACE(level);
            *c.level = level;
            engine::Entity* bullet = world.Spawn(engine::TemplateRef(c.bullet), {0, 1, 0});
            ASSERT_NE(bullet, nullptr);
            Frames(1);
            EXPECT_EQ(DamageOf(*bullet), c.levelZeroDamage * (level + 1));
            // An upgrade bought now does not change a bullet in flight.
            *c.level = level + 1;
            // A whole frame runs with the higher level in place, which gives the bullet the chance
            // to pick it up.
            Frames(1);
            EXPECT_EQ(DamageOf(*bullet), c.levelZeroDamage * (level + 1));
            const engine::Vec2 v = bullet->Get<engine::Body>()->Velocity();
            EXPECT_FLOAT_EQ(v.x, 15);
            EXPECT_FLOAT_EQ(v.y, 0);
            world.Destroy(*bullet);
        }
    }
}

TEST_F(ProjectileTest, FlightFollowsTheBulletsOwnAxisAndTheTemplatesSpeed) {
    BulletTemplate("BulletRed");
    // Changed on the template before Spawn, so the copy must carry 30 and not the usual 15.
    world.FindTemplate("BulletRed")->Get<BulletRed>()->speed = 30;
    engine::Entity* turned = world.Spawn(engine::TemplateRef("BulletRed"), {0, 0, 0}, 90);
    BulletTemplate("Bullet");
    engine::Entity* generic = world.Spawn(engine::TemplateRef("Bullet"), {0, 2, 0});
    Frames(10);
    // A turn of 90 degrees points the bullet's own x axis along the world's y. Rounding in the
    // rotation can leave a tiny sideways part, hence the tolerance.
    EXPECT_NEAR(turned->Get<engine::Body>()->Velocity().x, 0, 1e-4);
    EXPECT_FLOAT_EQ(turned->Get<engine::Body>()->Velocity().y, 30);
    EXPECT_NEAR(turned->Position().y, 30 * 10 * kProjectileDt, 1e-3);
    EXPECT_FLOAT_EQ(generic->Get<engine::Body>()->Velocity().x, 20);
    EXPECT_EQ(generic->Get<Bullet>()->damage, 100);
}

TEST_F(ProjectileTest, TintsComeFromTheDrawsRangeAndAShortListLeavesThePicture) {
    // highest is the largest index the draw may return. The green bullet has no case because
    // BulletTemplate gives it neither picture nor tints.
    struct Case {
        const char* bullet;
        int highest;
    };
    for (const Case& c : {Case{"BulletRed", 2}, Case{"BulletBlue", 2}, Case{"BulletYellow", 1},
                          Case{"Bullet", 5}}) {
        SCOPED_TRACE(c.bullet);
        BulletTemplate(c.bullet);
        // Six slots fit the widest draw, 0 to 5. If the draws are even, the chance that 60 shots
        // miss one of six tints is about 1 in 10,000, and the seed makes the outcome the same on
        // each run.
        std::vector<int> seen(6, 0);
        for (int shot = 0; shot < 60; ++shot) {
            engine::Entity* bullet = world.Spawn(engine::TemplateRef(c.bullet), {0, 0, 0});
            Frames(1);
            int ran = 0;
            std::vector<engine::Color> colors;
            if (auto* b = bullet->Get<BulletRed>()) ran = b->ran, colors = b->colors;
            if (auto* b = bullet->Get<BulletBlue>()) ran = b->ran, colors = b->colors;
            if (auto* b = bullet->Get<BulletYellow>()) ran = b->ran, colors = b->colors;
            if (auto* b = bullet->Get<Bullet>()) ran = b->ran, colors = b->colors;
            // Asserts and not expectations, because ran is used as an index straight afterwards.
            ASSERT_GE(ran, 0);
            ASSERT_LE(ran, c.highest);
            ++seen[static_cast<size_t>(ran)];
            EXPECT_EQ(bullet->Get<engine::SpriteDisplay>()->color,
                      colors[static_cast<size_t>(ran)]);
            world.Destroy(*bullet);
        }
        for (int i = 0; i <= c.highest; ++i) {
            EXPECT_GT(seen[static_cast<size_t>(i)], 0) << "tint " << i << " never drawn";
        }
    }
    // A tint list shorter than the draw: the picture keeps its colour, nothing breaks.
    world.FindTemplate("Bullet")->Get<Bullet>()->colors.clear();
    // Uses the template left by the loop's last case. BulletTemplate never sets the picture's
    // colour, so white is simply the default.
    engine::Entity* bare = world.Spawn(engine::TemplateRef("Bullet"), {0, 0, 0});
    Frames(1);
    EXPECT_EQ(bare->Get<engine::SpriteDisplay>()->color, engine::Color::White());
}

TEST_F(ProjectileTest, ABulletHurtsOnlyItsOwnKindIsUsedUpByAnyEnemyAndPassesTheRest) {
    for (const Colour& c : Colours()) {
        BulletTemplate(c.bullet);
    }
    BulletTemplate("Bullet");
    // Each bullet flies into something 1 unit ahead of it, in its own lane.
    struct Case {
        const char* bullet;
        const char* tag;
        const char* kind; // nullptr: no enemy behaviour
        int32_t damage;   // expected health lost
        bool usedUp;
    };
    const std::vector<Case> cases = {
        {"BulletRed", "Enemy", "Enemy1", 10, true},
        {"BulletRed", "Enemy", "Enemy2", 0, true}, // wrong colour: spent, no harm
        {"BulletBlue", "Enemy", "Enemy2", 25, true},
        {"BulletBlue", "Enemy", "Enemy4", 0, true},
        {"BulletGreen", "Enemy", "Enemy3", 50, true},
        {"BulletGreen", "Enemy", "Enemy1", 0, true},
        {"BulletYellow", "Enemy", "Enemy4", 100, true},
        {"BulletYellow", "Enemy", "Enemy3", 0, true},
        {"Bullet", "Enemy", "Enemy3", 100, true}, // the all-colour bullet hurts any kind
        {"BulletRed", "Coin", nullptr, 0, false},
        {"BulletRed", "Bullet", nullptr, 0, false},
        // Not tagged as an enemy: hurt, but the bullet flies on.
        {"BulletRed", "Untagged", "Enemy1", 10, false},
    };
    std::vector<engine::Entity*> bullets, targets;
    // Lanes are 0.8 apart, while a bullet (radius 0.1) touches a target (radius 0.3) only within
    // 0.4 of its centre, so no bullet can reach a neighbour's target.
    float lane = -4;
    for (const Case& c : cases) {
        bullets.push_back(world.Spawn(engine::TemplateRef(c.bullet), {0, lane, 0}));
        targets.push_back(&Thing("target", c.tag, {1, lane, 0}, c.kind));
        targets.back()->Get<engine::Body>()->kind = "static";
        lane += 0.8f;
    }
    // A frame's flight is 0.3 units, or 0.4 for the plain Bullet, which is shorter than a target's
    // width of 0.6, so no bullet can jump over its target between frames.
    Frames(15); // 4.5 units: past every target
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.bullet) + " into " + c.tag + " " + (c.kind ? c.kind : "-"));
        if (c.kind) {
            // Relies on Thing adding FakeEnemy last. The target must outlive its hit: a yellow
            // bullet takes it from 100 to 0 and it is still read here.
            const auto* enemy = dynamic_cast<FakeEnemy*>(targets[i]->Components().back().get());
            EXPECT_EQ(enemy->health, 100 - c.damage);
            EXPECT_EQ(enemy->ColorTimer, c.damage > 0 ? 1 : 0);
        }
        bool alive = false;
        // A used-up bullet is gone and its pointer may dangle, so only addresses are compared and
        // bullets[i] is never dereferenced.
        world.ForEachLive([&](engine::Entity& e) { alive = alive || &e == bullets[i]; });
        EXPECT_EQ(alive, !c.usedUp);
    }
}

TEST_F(ProjectileTest, TheFlashTakesOneOfFourSizesAndLivesATenthOfGameTime) {
    engine::Entity& t = world.CreateTemplate("Muzel");
    t.Add<Muzzle>();
    std::vector<int> sizes(4, 0);
    for (int i = 0; i < 40; ++i) {
        engine::Entity* flash = world.Spawn(engine::TemplateRef("Muzel"), {0, 0, 0});
        Frames(1);
        const int rand = flash->Get<Muzzle>()->Rand;
        ASSERT_GE(rand, 0);
        ASSERT_LE(rand, 3);
        ++sizes[static_cast<size_t>(rand)];
        // The four draws give scales 0.8, 0.9, 1.0 and 1.1, the same on both axes.
        EXPECT_FLOAT_EQ(flash->LocalScale().x, 0.8f + 0.1f * rand);
        EXPECT_FLOAT_EQ(flash->LocalScale().y, 0.8f + 0.1f * rand);
        // Each flash is removed by hand and a frame is run, so none is left over for the counts
        // below.
        world.Destroy(*flash);
        Frames(1);
    }
    for (int n : sizes) {
        EXPECT_GT(n, 0);
    }

    auto flashes = [&] {
        int n = 0;
        world.ForEachLive([&](engine::Entity& e) { n += e.Get<Muzzle>() != nullptr; });
        return n;
    };
    world.Spawn(engine::TemplateRef("Muzel"), {0, 0, 0});
    // The two checks sit on either side of 0.1 s. Checking at exactly five frames would depend on
    // how the sum of 0.02 steps rounds.
    Frames(4); // 0.08 s
    EXPECT_EQ(flashes(), 1);
    Frames(2); // 0.12 s
    EXPECT_EQ(flashes(), 0);

    // Stopped time: the flash never goes.
    world.Spawn(engine::TemplateRef("Muzel"), {0, 0, 0});
    // The 100 frames would be 2 s at normal speed, twenty times the flash's life, but add no game
    // time.
    world.time().timeScale = 0;
    Frames(100);
    EXPECT_EQ(flashes(), 1);
}

TEST_F(ProjectileTest, BordersRemoveWhatTheyAreFor) {
    engine::Entity& bulletWall = world.CreateEntity("bullet wall");
    bulletWall.SetPosition({0, 10, 0});
    bulletWall.Add<engine::Body>()->kind = "static";
    bulletWall.Add<engine::CircleCollider>()->radius = 1;
    bulletWall.Add<ScriptGameBorder>();
    engine::Entity& allWall = world.CreateEntity("everything wall");
    allWall.SetPosition({0, -10, 0});
    allWall.Add<engine::Body>()->kind = "static";
    allWall.Add<engine::CircleCollider>()->radius = 1;
    allWall.Add<Border2>();

    // The two walls differ in what they spare: the first removes only bullets, the second spares
    // the player.
    struct Case {
        const char* tag;
        bool removedByBulletWall;
        bool removedByAllWall;
    };
    const std::vector<Case> cases = {{"Bullet", true, true},
                                     {"Enemy", false, true},
                                     {"Coin", false, true},
                                     {"Player", false, false},
                                     {"", false, true}};
    std::vector<engine::Entity*> atTop, atBottom;
    for (const Case& c : cases) {
        // Things are placed on the wall's centre, so they overlap it from the start and two frames
        // are enough.
        atTop.push_back(&Thing(c.tag, c.tag, {0, 10, 0}));
        atBottom.push_back(&Thing(c.tag, c.tag, {0, -10, 0}));
    }
    Frames(2);
    // Compares addresses only, since a removed entity can no longer be read.
    auto alive = [&](const engine::Entity* which) {
        bool found = false;
        world.ForEachLive([&](engine::Entity& e) { found = found || &e == which; });
        return found;
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].tag);
        EXPECT_EQ(alive(atTop[i]), !cases[i].removedByBulletWall);
        EXPECT_EQ(alive(atBottom[i]), !cases[i].removedByAllWall);
    }
    EXPECT_TRUE(alive(&bulletWall));
    EXPECT_TRUE(alive(&allWall));
}

} // namespace
