// The ship kit's building blocks: turrets turned towards a target in angle steps, bullets from
// muzzles one volley at a time or repeatedly (all at once or in turn), bombs, and the
// explosion steps that an explosion clip calls as animation events.

#include "ShipKitFixture.h"

#include "engine/core/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SpriteDisplay.h"
#include "shipkit/BaseBulletStarter.h"
#include "shipkit/ExplosionController.h"
#include "shipkit/Tools.h"

#include <cmath>

namespace shipkittest {
namespace {

TEST(TraceTarget, TurnsTheDownAxisTowardsTheTargetInWholeStepsWithHalvesToEven) {
    struct Case {
        const char* what;
        engine::Vec2 target; // the entity stands at (1, 1)
        float step;
        float rotation;
    };
    const Case cases[] = {
        {"straight below", {1, -3}, 90, 0},
        {"straight above", {1, 4}, 90, 180},
        {"straight above, a step that divides 180", {1, 9}, 30, 180},
        {"right", {5, 1}, 10, 90},
        {"left", {-2, 1}, 10, 270},
        {"below right, 45 = half a step, to 0", {2, 0}, 90, 0},
        {"above right, 135 = 1.5 steps, to 2", {2, 2}, 90, 180},
        {"above left, 360 - 135 = 2.5 steps, to 2", {0, 2}, 90, 180},
        {"below left, 360 - 45 = 3.5 steps, to 4 (a full turn)", {0, 0}, 90, 0},
        {"below right, 45 = 1.5 steps of 30, to 2", {2, 0}, 30, 60},
        {"rounds to the nearest step", {1 + std::tan(0.3f), 0}, 10, 20},
        {"no step turns to the exact angle", {5, 1}, 0, 90},
        {"on the entity itself", {1, 1}, 15, 0},
    };
    engine::World world{engine::SceneLoader::Files()};
    engine::Entity& turret = world.CreateEntity("Turret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        turret.SetPosition({1, 1, 0});
        turret.SetRotation(123);
        Tools::TraceTarget(&turret, {c.target.x, c.target.y, 7}, c.step);
        EXPECT_NEAR(turret.Rotation(), c.rotation, 1e-3);
    }
    Tools::TraceTarget(nullptr, {0, 0, 0}, 10); // an empty entity: nothing happens
}

class BulletStarterTest : public ShipKitTest {
protected:
    // A starter with three muzzles at x = -1, 0, 1 (the last turned a quarter to the left so
    // its down axis points right), bullets at 4 units per second, a volley every 0.5 s.
    BaseBulletStarter& MakeStarter(bool inSequence) {
        engine::Entity& ship = world_.CreateEntity("Ship");
        ship.SetPosition({0, 2, 0});
        auto* starter = ship.Add<BaseBulletStarter>();
        for (int i = 0; i < 3; ++i) {
            engine::Entity& muzzle = world_.CreateEntity("Muzzle" + std::to_string(i), &ship);
            muzzle.SetLocalPosition({static_cast<float>(i - 1), 0, 0});
            starter->bulletStartPoses.push_back(&muzzle);
        }
        world_.FindByName("Muzzle2")->SetRotation(90);
        starter->bulletTemplate = engine::TemplateRef("Bolt");
        starter->bulletSpeed = 4;
        starter->fireDelay = 0.5f;
        starter->fireInSequence = inSequence;
        return *starter;
    }
    // The muzzle (0, 1, 2) each live bullet left from, in creation order, read from its x.
    std::vector<int> Muzzles() const {
        std::vector<int> used;
        for (engine::Entity* bullet : Tagged("Bullet")) {
            used.push_back(static_cast<int>(std::lround(bullet->Position().x + 1)));
        }
        return used;
    }
};

TEST_F(BulletStarterTest, OneVolleyFiresFromEveryMuzzleAlongItsDownAxis) {
    BaseBulletStarter& starter = MakeStarter(false);
    starter.bulletSortingOrder = 12;
    world_.FindTemplate("Bolt")->Add<engine::SpriteDisplay>()->sortingOrder = 3;
    starter.MakeOneShot();
    const auto bullets = Tagged("Bullet");
    ASSERT_EQ(bullets.size(), 3u);
    EXPECT_EQ(Muzzles(), (std::vector<int>{0, 1, 2}));
    const engine::Vec2 down = bullets[0]->Get<engine::Body>()->Velocity();
    EXPECT_NEAR(down.x, 0, 1e-5);
    EXPECT_NEAR(down.y, -4, 1e-5);
    const engine::Vec2 right = bullets[2]->Get<engine::Body>()->Velocity();
    EXPECT_NEAR(right.x, 4, 1e-5);
    EXPECT_NEAR(right.y, 0, 1e-5);
    EXPECT_EQ(bullets[0]->Rotation(), 0);
    EXPECT_EQ(bullets[0]->Get<engine::SpriteDisplay>()->sortingOrder, 12);
}

// The checks below fall between volleys: a volley due at k x 0.5 s comes on the first frame at
// or after its time, up to a frame late for each one before it.
TEST_F(BulletStarterTest, SequenceFireTakesTheMuzzlesInTurnAndARepeatedStartChangesNothing) {
    BaseBulletStarter& starter = MakeStarter(true);
    starter.bulletSpeed = 0;    // bullets stay where they left, so their muzzles can be read
    starter.StartRepeateFire(); // the first volley at once
    EXPECT_EQ(Muzzles(), (std::vector<int>{0}));
    Seconds(0.75f);
    EXPECT_EQ(Muzzles(), (std::vector<int>{0, 1}));
    // A second start neither starts a second routine nor begins again at muzzle 0.
    starter.StartRepeateFire();
    EXPECT_EQ(starter.NextMuzzle(), 2);
    Seconds(0.5f);
    EXPECT_EQ(Muzzles(), (std::vector<int>{0, 1, 2}));
    Seconds(0.5f);
    EXPECT_EQ(Muzzles(), (std::vector<int>{0, 1, 2, 0}));
    Seconds(0.5f);
    EXPECT_EQ(Muzzles(), (std::vector<int>{0, 1, 2, 0, 1}));

    starter.StopRepeatFire();
    Seconds(1.5f);
    EXPECT_EQ(Muzzles().size(), 5u) << "no volley follows a stop";
    // A start after a stop begins again at the first muzzle, at once.
    starter.StartRepeateFire();
    EXPECT_EQ(Muzzles(), (std::vector<int>{0, 1, 2, 0, 1, 0}));
    Seconds(0.75f);
    EXPECT_EQ(Muzzles(), (std::vector<int>{0, 1, 2, 0, 1, 0, 1}));
}

TEST_F(BulletStarterTest, AllMuzzleRepeatFireAndAQuickRestartKeepOneVolleyPerDelay) {
    BaseBulletStarter& starter = MakeStarter(false);
    starter.StartRepeateFire();
    Seconds(0.2f);
    starter.StopRepeatFire();
    starter.StartRepeateFire(); // again within the same delay: a fresh volley at once
    EXPECT_EQ(Tagged("Bullet").size(), 6u);
    Seconds(0.4f); // t = 0.6: the first start's routine, due at 0.5, has ended unfired
    EXPECT_EQ(Tagged("Bullet").size(), 6u);
    Seconds(0.35f);
    EXPECT_EQ(Tagged("Bullet").size(), 9u);
    Seconds(0.5f);
    EXPECT_EQ(Tagged("Bullet").size(), 12u);
    // Fire ends with the starter's entity.
    world_.Destroy(starter.entity());
    Seconds(1.0f);
    EXPECT_EQ(Tagged("Bullet").size(), 12u);
}

TEST_F(BulletStarterTest, BadMuzzleIndicesWarnAndFireNothing) {
    BaseBulletStarter& starter = MakeStarter(true);
    starter.bulletStartPoses.clear();
    starter.StartRepeateFire();
    Seconds(0.6f);
    EXPECT_TRUE(Tagged("Bullet").empty());
    const auto warned = Warnings();
    ASSERT_EQ(warned.size(), 2u);
    EXPECT_EQ(warned[0], "index is out of range in bulletStartPoses");
    // A muzzle that an explosion removed is skipped without a word.
    starter.StopRepeatFire();
    BaseBulletStarter& other = MakeStarter(false);
    world_.Destroy(*other.bulletStartPoses[1].Get());
    Frames(1);
    other.MakeOneShot();
    EXPECT_EQ(Muzzles(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(BulletStarterTest, BombsLeaveFromTheirMarkerTurnedLikeItAlongTheStartersDownAxis) {
    BaseBulletStarter& starter = MakeStarter(false);
    engine::Entity& bomb = world_.CreateTemplate("Bomb");
    bomb.tag = "Bomb";
    bomb.Add<engine::Body>();
    engine::Entity& bay = world_.CreateEntity("Bay", &starter.entity());
    bay.SetLocalPosition({0, -0.5f, 0});
    bay.SetLocalRotation(30);
    starter.bombTemplate = engine::TemplateRef("Bomb");
    starter.bombStartPos = &bay;
    starter.bombSpeed = 2;
    starter.LaunchBomb();
    const auto bombs = Tagged("Bomb");
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_NEAR(bombs[0]->Position().y, 1.5f, 1e-5);
    EXPECT_NEAR(bombs[0]->Rotation(), 30, 1e-4);
    const engine::Vec2 v = bombs[0]->Get<engine::Body>()->Velocity();
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, -2, 1e-5);
}

TEST_F(BulletStarterTest, ACopiedStarterCanStartItsOwnFire) {
    BaseBulletStarter& starter = MakeStarter(false);
    starter.StartRepeateFire();
    engine::Entity* copy = world_.Clone(starter.entity());
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->Get<BaseBulletStarter>();
    EXPECT_FALSE(copied->RepeatFireOn());
    EXPECT_EQ(copied->bulletStartPoses[0].Get()->Parent(), copy) << "muzzles are the copy's own";
}

class ExplosionTest : public ShipKitTest {
protected:
    // A hull with two wings and a turret that has an explosion of its own. The hull's clip
    // "Explode" (on "expl") removes wing 1, sets off the turret, removes the remaining parts
    // and then the hull; the turret's clip removes the turret's parent, the whole ship.
    void SetUp() override {
        ShipKitTest::SetUp();
        ship_ = &world_.CreateEntity("Ship");
        engine::Entity& hull = world_.CreateEntity("Hull", ship_);
        for (const char* part : {"Wing0", "Wing1"}) {
            world_.CreateEntity(part, &hull);
        }
        engine::Entity& turret = world_.CreateEntity("Turret", &hull);
        hull_ = hull.Add<ExplosionController>();
        turret_ = turret.Add<ExplosionController>();
        hull_->removeParts = {world_.FindByName("Wing0"), world_.FindByName("Wing1")};
        hull_->childrenExplosion = {turret_};
        hull.Add<engine::Animator>()->clips.push_back(Clip(1.0f, {{0.2f, "DestroyPart", 1},
                                                                  {0.4f, "ChildExplosion", 0},
                                                                  {0.6f, "DestroyChildren", 0},
                                                                  {1.0f, "DestroyObject", 0}}));
        turret.Add<engine::Animator>()->clips.push_back(
            Clip(2.0f, {{2.0f, "DestroyParentObject", 0}}));
    }
    struct Step {
        float t;
        const char* method;
        int arg;
    };
    static engine::AnimationClip Clip(float length, std::vector<Step> steps) {
        engine::AnimationClip clip;
        clip.name = "Explode";
        clip.length = length;
        clip.whenBool = "expl";
        for (const Step& s : steps) {
            engine::AnimationClip::Event event;
            event.t = s.t;
            event.method = s.method;
            event.intArg = s.arg;
            clip.events.push_back(event);
        }
        return clip;
    }
    bool Alive(const char* name) const { return world_.FindByName(name) != nullptr; }

    engine::Entity* ship_ = nullptr;
    ExplosionController* hull_ = nullptr;
    ExplosionController* turret_ = nullptr;
};

TEST_F(ExplosionTest, TheClipsEventsRemoveTheShipStepByStep) {
    Frames(1);
    hull_->StartExplosion();
    Seconds(0.3f);
    EXPECT_TRUE(Alive("Wing0"));
    EXPECT_FALSE(Alive("Wing1"));
    Seconds(0.2f);
    EXPECT_TRUE(turret_->entity().Get<engine::Animator>()->IsPlaying()) << "the turret blows";
    Seconds(0.2f);
    EXPECT_FALSE(Alive("Wing0"));
    EXPECT_TRUE(Alive("Hull"));
    Seconds(0.4f);
    EXPECT_FALSE(Alive("Hull"));
    EXPECT_FALSE(Alive("Turret")) << "destroyed with the hull, its children with it";
    EXPECT_TRUE(Alive("Ship"));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ExplosionTest, ASubExplosionCanRemoveTheWholeShipThroughItsParent) {
    Frames(1);
    turret_->StartExplosion();
    Seconds(2.1f);
    EXPECT_FALSE(Alive("Hull"));
    EXPECT_FALSE(Alive("Wing0"));
    EXPECT_TRUE(Alive("Ship"));
}

// A part's second removal, once it is gone, does nothing: no warning and no other part.
TEST_F(ExplosionTest, RemovingAPartThatIsGoneDoesNothing) {
    hull_->DestroyPart(1);
    Frames(1);
    EXPECT_FALSE(Alive("Wing1"));
    hull_->DestroyPart(1);
    hull_->DestroyPart(1);
    Frames(1);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(Alive("Wing0") && Alive("Hull") && Alive("Turret"));
}

TEST_F(ExplosionTest, BadIndicesWarnForPartsOnlyAndRemoveNothing) {
    hull_->DestroyPart(2);
    hull_->DestroyPart(-1);
    hull_->ChildExplosion(3);
    turret_->DestroyChildren(); // no list: nothing
    turret_->DestroyPart(0);
    Frames(1);
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"Index is out of range in DestroPart. index: 2",
                                        "Index is out of range in DestroPart. index: -1",
                                        "Index is out of range in DestroPart. index: 0"}));
    EXPECT_TRUE(Alive("Wing0") && Alive("Wing1") && Alive("Turret"));
}

} // namespace
} // namespace shipkittest
