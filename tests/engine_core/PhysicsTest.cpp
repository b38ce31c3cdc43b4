// Bodies and colliders in the world: contacts reach both entities once, moves cross between
// entities and bodies, destroyed and inactive entities take part in nothing.

#include "engine/core/Body.h"
#include "engine/core/BoxCollider.h"
#include "engine/core/CircleCollider.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace engine;

namespace {

class Toucher : public Behaviour {
    CHROMA_COMPONENT(Toucher)
public:
    std::vector<std::string> touched;
    bool destroyOther = false;
    void TriggerContact(Entity& other) override {
        touched.push_back(other.name + "@" + std::to_string(world().time().frameCount));
        if (destroyOther) {
            world().Destroy(other);
        }
    }
};
CHROMA_REGISTER(Toucher)

class PhysicsTest : public ::testing::Test {
protected:
    Entity& Ball(const std::string& name, Vec3 at, bool dynamic = true) {
        Entity& e = world.CreateEntity(name);
        e.SetPosition(at);
        e.Add<Toucher>();
        auto body = std::make_unique<Body>();
        body->kind = dynamic ? "dynamic" : "static";
        e.AddComponent(std::move(body));
        e.Add<CircleCollider>();
        return e;
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Frame(0.02f);
        }
    }
    World world{SceneLoader::Files()};
};

TEST_F(PhysicsTest, OverlappingSensorsTouchOnceAndBothSidesHearIt) {
    Entity& a = Ball("a", {0, 0, 0});
    Entity& b = Ball("b", {0.5f, 0, 0});
    Ball("far", {10, 0, 0});
    Steps(3);
    EXPECT_EQ(a.Get<Toucher>()->touched, std::vector<std::string>{"b@1"});
    EXPECT_EQ(b.Get<Toucher>()->touched, std::vector<std::string>{"a@1"});
    // Apart, then together again: a new contact.
    b.SetPosition({5, 0, 0});
    Steps(1);
    b.SetPosition({0.2f, 0, 0});
    Steps(1);
    EXPECT_EQ(a.Get<Toucher>()->touched.size(), 2u);
}

// Layers decide which pairs are made at all; a collider with no layer, or one the scene does
// not declare, meets every layer; dropping the layers lets everything meet again.
TEST_F(PhysicsTest, CollidersMeetOnlyWhatTheirLayersMeet) {
    CollisionLayers layers;
    ASSERT_TRUE(layers.Declare("ship", {"enemy"}));
    ASSERT_TRUE(layers.Declare("enemy", {}));
    ASSERT_TRUE(layers.Declare("pickup", {"ship"}));
    world.systems().SetCollisionLayers(layers);
    const struct {
        const char* name;
        const char* layer;
        std::vector<std::string> touches;
    } cases[] = {
        {"ship", "ship", {"enemy@1", "enemy2@1", "coin@1", "any@1", "ghost@1"}},
        {"enemy", "enemy", {"ship@1", "any@1", "ghost@1"}},
        {"enemy2", "enemy", {"ship@1", "any@1", "ghost@1"}},
        {"coin", "pickup", {"ship@1", "any@1", "ghost@1"}},
        {"any", "", {"ship@1", "enemy@1", "enemy2@1", "coin@1", "ghost@1"}},
        {"ghost", "ghost", {"ship@1", "enemy@1", "enemy2@1", "coin@1", "any@1"}},
    };
    std::vector<Entity*> balls;
    for (const auto& c : cases) {
        balls.push_back(&Ball(c.name, {0, 0, 0}));
        balls.back()->Get<CircleCollider>()->layer = c.layer;
        world.systems().AttachPhysics(*balls.back()); // rebuilt in its layer
    }
    Steps(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto touched = balls[i]->Get<Toucher>()->touched;
        std::sort(touched.begin(), touched.end());
        auto expected = cases[i].touches;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(touched, expected) << cases[i].name;
    }
    world.systems().SetCollisionLayers({});
    Steps(1);
    // Without layers the enemy meets the other enemy and the coin too; the pairs that were
    // touching through the rebuild do not begin again.
    const auto& touched = balls[1]->Get<Toucher>()->touched;
    std::vector<std::string> later(touched.begin() + 3, touched.end());
    std::sort(later.begin(), later.end());
    EXPECT_EQ(later, (std::vector<std::string>{"coin@2", "enemy2@2"}));
}

// A second layer of one name, a nameless one and a seventeenth are refused with the reason, and
// the layers declared before them stay as they were.
TEST(CollisionLayersTest, ALayerThatCannotBeDeclaredIsRefusedWithItsReason) {
    CollisionLayers layers;
    ASSERT_TRUE(layers.Declare("ship", {"enemy"}));
    const CollisionLayers before = layers;
    const Outcome twice = layers.Declare("ship", {});
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error().reason, "layer \"ship\" is declared twice");
    EXPECT_FALSE(layers.Declare("", {}));
    EXPECT_EQ(layers, before);
    // Box2D has 16 category bits: the sixteenth layer takes the last, the seventeenth none.
    for (int i = 2; i <= 15; ++i) {
        ASSERT_TRUE(layers.Declare("layer" + std::to_string(i), {}));
    }
    ASSERT_TRUE(layers.Declare("layer16", {"ship"}));
    const auto sixteenth = layers.FilterOf("layer16");
    ASSERT_TRUE(sixteenth);
    EXPECT_EQ(sixteenth->category, 0x8000);
    EXPECT_EQ(sixteenth->mask, 0x0001);
    EXPECT_TRUE(layers.Meet("ship", "layer16"));
    const Outcome extra = layers.Declare("extra", {});
    ASSERT_FALSE(extra);
    EXPECT_EQ(extra.error().reason, "layer \"extra\" is one too many: at most 16 layers");
    EXPECT_FALSE(layers.FilterOf("extra"));
}

TEST_F(PhysicsTest, VelocityMovesTheEntityAndAWallStillTouches) {
    Entity& wall = Ball("wall", {3, 0, 0}, false);
    wall.Get<CircleCollider>()->radius = 0.5f;
    Entity& mover = Ball("mover", {0, 0, 0});
    mover.Get<Body>()->SetVelocity({10, 0});
    Steps(10); // 2 units
    EXPECT_NEAR(mover.Position().x, 2.0f, 1e-3);
    Steps(5);
    EXPECT_EQ(wall.Get<Toucher>()->touched.size(), 1u);
    // The mover is now on the wall: a point there finds both.
    EXPECT_EQ(world.systems().QueryPoint({3, 0}).size(), 2u);
    EXPECT_TRUE(world.systems().QueryPoint({0, 5}).empty());
}

TEST_F(PhysicsTest, DestroyedAndInactiveEntitiesTakePartInNoContact) {
    Entity& killer = Ball("killer", {0, 0, 0});
    killer.Get<Toucher>()->destroyOther = true;
    Entity& victim = Ball("victim", {0.3f, 0, 0});
    // The victim is destroyed by the first side's handler, so it must not hear of the contact.
    victim.Get<Toucher>()->destroyOther = true;
    EntityRef victimRef(&victim);
    Entity& hidden = Ball("hidden", {-0.3f, 0, 0});
    hidden.SetActive(false);
    Steps(1);
    EXPECT_FALSE(victimRef);
    EXPECT_TRUE(killer.ActiveInScene()) << "the victim's handler never ran";
    EXPECT_EQ(killer.Get<Toucher>()->touched, std::vector<std::string>{"victim@1"});
    Steps(1);
    EXPECT_EQ(world.systems().BodyCount(), 2u);
    EXPECT_EQ(killer.Get<Toucher>()->touched.size(), 1u);
    EXPECT_TRUE(hidden.Get<Toucher>()->touched.empty());
}

TEST_F(PhysicsTest, ATemplateSpawnGetsItsOwnBody) {
    Entity& templ = world.CreateTemplate("Shot");
    templ.Add<Body>();
    templ.Add<BoxCollider>();
    EXPECT_EQ(world.systems().BodyCount(), 0u) << "templates have no bodies";
    Entity* shot = world.Spawn(TemplateRef("Shot"), {1, 1, 0});
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(world.systems().BodyCount(), 1u);
    world.Destroy(*shot);
    Steps(1);
    EXPECT_EQ(world.systems().BodyCount(), 0u);
}

// Every way code can move an entity between steps carries its body along at the next step,
// whether the entity stands at the top of its tree or below a parent, before and after a change
// of parent; the body is looked for where the entity then stands.
TEST_F(PhysicsTest, ABodyFollowsEveryMoveOfItsEntityOrItsParents) {
    struct Case {
        const char* what;
        std::function<void(Entity& ball, Entity& holder)> move;
        Vec2 expected;
    };
    const std::vector<Case> cases = {
        {"local position",
         [](Entity& b, Entity&) {
             b.SetLocalPosition({4, 1, 0});
         },
         {4, 1}},
        {"world position",
         [](Entity& b, Entity&) {
             b.SetPosition({-3, 2, 0});
         },
         {-3, 2}},
        {"put under a parent where it stands locally",
         [](Entity& b, Entity& h) {
             h.SetPosition({6, 0, 0});
             b.SetParent(&h, false);
         },
         {6, 0}},
        {"a parent that moves",
         [](Entity& b, Entity& h) {
             b.SetParent(&h, true);
             h.SetPosition({-5, -5, 0});
         },
         {-5, -5}},
        {"a parent that turns",
         [](Entity& b, Entity& h) {
             b.SetParent(&h, false);
             b.SetLocalPosition({2, 0, 0});
             h.SetLocalRotation(90);
         },
         {0, 2}},
        {"taken from its parent where it stands locally",
         [this](Entity& b, Entity& h) {
             h.SetPosition({0, 3, 0});
             b.SetParent(&h, false);
             Steps(1);
             b.SetParent(nullptr, false);
         },
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity& holder = world.CreateEntity("holder");
        Entity& ball = world.CreateEntity("ball");
        ball.Add<Body>();
        ball.Add<CircleCollider>()->radius = 0.25f;
        ball.SetPosition({0, 0, 1});
        Steps(1);
        c.move(ball, holder);
        Steps(1);
        EXPECT_EQ(world.systems().QueryPoint(c.expected).size(), 1u);
        if (!(c.expected == Vec2{0, 0})) {
            EXPECT_TRUE(world.systems().QueryPoint({0, 0}).empty());
        }
        world.Destroy(ball);
        world.Destroy(holder);
        Steps(1);
    }
    // A larger scale makes its shape larger at the next step.
    Entity& grown = Ball("grown", {0, 0, 0}, false);
    Steps(1);
    EXPECT_TRUE(world.systems().QueryPoint({1.2f, 0}).empty());
    grown.SetLocalScale({3, 3});
    Steps(1);
    EXPECT_EQ(world.systems().QueryPoint({1.2f, 0}).size(), 1u);
}

} // namespace

namespace {

TEST_F(PhysicsTest, ABodyAddedAfterItsCollidersStillMoves) {
    Entity& e = world.CreateEntity("late");
    e.Add<CircleCollider>();
    e.Add<Body>()->SetVelocity({5, 0});
    Steps(10);
    EXPECT_NEAR(e.Position().x, 1.0f, 1e-3);
    EXPECT_EQ(world.systems().BodyCount(), 1u);
}

TEST_F(PhysicsTest, ACopyOfAMovingEntitySteersItsOwnBody) {
    Entity& original = Ball("original", {0, 0, 0});
    original.Get<Body>()->SetVelocity({5, 0});
    Steps(1);
    Entity* copy = world.Clone(original);
    ASSERT_NE(copy, nullptr);
    world.Activate(*copy);
    copy->Get<Body>()->SetVelocity({0, 5});
    EXPECT_EQ(original.Get<Body>()->Velocity(), (Vec2{5, 0}));
    Steps(10);
    EXPECT_NEAR(original.Position().y, 0.0f, 1e-3);
    EXPECT_NEAR(copy->Position().y, 1.0f, 1e-3);
}

} // namespace
