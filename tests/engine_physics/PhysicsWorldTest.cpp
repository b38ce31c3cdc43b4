// Each test builds its own small world: place bodies, step, look at the contacts that began.

#include "engine/physics/PhysicsWorld.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
using Contacts = std::vector<ContactBegin>;

Contacts StepOnce(PhysicsWorld& world) {
    world.Step(kStep);
    return world.BeganContacts();
}

BodyId Circle(PhysicsWorld& world, uint64_t owner, Vec2 at, float radius = 0.5f,
              BodyKind kind = BodyKind::Dynamic) {
    const BodyId id = world.CreateBody(owner, kind, at);
    world.AddCircle(id, radius);
    return id;
}

// A shape is attached when a point query at its centre finds it.
bool HasShapeAt(const PhysicsWorld& world, Vec2 at) {
    return !world.QueryPoint(at).empty();
}

} // namespace

// Pairs of single-shape bodies placed once and stepped once.
struct PairCase {
    const char* name;
    BodyKind kindA;
    std::function<void(PhysicsWorld&, BodyId)> shapeA;
    BodyKind kindB;
    std::function<void(PhysicsWorld&, BodyId)> shapeB;
    Vec2 positionB; // A stands at the origin
    bool touches;
};

TEST(PhysicsWorld, PairsTouchOnlyWhenTheirShapesOverlapAndOneIsDynamic) {
    const auto circle = [](PhysicsWorld& w, BodyId id) { w.AddCircle(id, 0.5f); };
    const auto box = [](PhysicsWorld& w, BodyId id) { w.AddBox(id, 1.0f, 0.25f); };
    const auto turnedBox = [](PhysicsWorld& w, BodyId id) { w.AddBox(id, 1.0f, 0.1f, {}, 90); };
    const auto offsetCircle = [](PhysicsWorld& w, BodyId id) { w.AddCircle(id, 0.5f, {3, 0}); };
    const auto triangle = [](PhysicsWorld& w, BodyId id) {
        const Vec2 points[] = {{0, 0}, {2, 0}, {0, 2}};
        w.AddPolygon(id, points);
    };
    const auto D = BodyKind::Dynamic;
    const auto S = BodyKind::Static;
    const PairCase cases[] = {
        {"circles apart", D, circle, D, circle, {1.2f, 0}, false},
        {"circles overlapping", D, circle, D, circle, {0.9f, 0}, true},
        {"circle beside the end of a box", D, box, D, circle, {1.6f, 0}, false},
        {"circle on the end of a box", D, box, D, circle, {1.4f, 0}, true},
        {"box turned upright misses", D, turnedBox, D, circle, {1.4f, 0}, false},
        {"box turned upright reaches up", D, turnedBox, D, circle, {0, 1.4f}, true},
        {"offset circle", D, offsetCircle, D, circle, {3.8f, 0}, true},
        {"outside the triangle's long side", D, triangle, D, circle, {1.5f, 1.5f}, false},
        {"inside the triangle", D, triangle, D, circle, {0.5f, 0.5f}, true},
        {"static wall and dynamic mover", S, box, D, circle, {0.5f, 0}, true},
        {"two static walls", S, box, S, circle, {0.5f, 0}, false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        const BodyId a = world.CreateBody(1, c.kindA, {});
        c.shapeA(world, a);
        const BodyId b = world.CreateBody(2, c.kindB, c.positionB);
        c.shapeB(world, b);
        const Contacts began = StepOnce(world);
        if (c.touches)
            EXPECT_EQ(began, (Contacts{{1, 2}}));
        else
            EXPECT_TRUE(began.empty());
    }
}

TEST(PhysicsWorld, AnOverlapIsReportedOnceUntilTheBodiesSeparateAndMeetAgain) {
    PhysicsWorld world;
    Circle(world, 7, {0, 0});
    const BodyId b = Circle(world, 3, {0.5f, 0});

    EXPECT_EQ(StepOnce(world), (Contacts{{3, 7}})); // the smaller owner comes first
    EXPECT_TRUE(StepOnce(world).empty());           // still overlapping: nothing new
    EXPECT_TRUE(StepOnce(world).empty());

    world.SetPosition(b, {5, 0});
    EXPECT_TRUE(StepOnce(world).empty());
    world.SetPosition(b, {0.5f, 0});
    EXPECT_EQ(StepOnce(world), (Contacts{{3, 7}}));
    EXPECT_TRUE(StepOnce(world).empty());
}

TEST(PhysicsWorld, SeveralShapesOfTwoBodiesMakeOnePair) {
    PhysicsWorld world;
    // A long body of three circles passes over a small one: each of its circles touches the
    // small one at some time, and the two bodies overlap all along.
    const BodyId train = world.CreateBody(1, BodyKind::Dynamic, {1, 0});
    for (float x : {0.0f, 0.8f, 1.6f})
        world.AddCircle(train, 0.5f, {x, 0});
    Circle(world, 2, {0, 0}, 0.2f, BodyKind::Static);

    Contacts all;
    world.SetVelocity(train, {-5, 0});
    for (int i = 0; i < 40; ++i)
        for (const ContactBegin& c : StepOnce(world))
            all.push_back(c);
    EXPECT_EQ(all, (Contacts{{1, 2}}));
}

TEST(PhysicsWorld, ContactsComeInOwnerOrderWhateverTheOrderOfCreation) {
    PhysicsWorld world;
    // Owners created in a scrambled order, all overlapping each other at the origin.
    for (uint64_t owner : {40u, 10u, 30u, 20u})
        Circle(world, owner, {0, 0});
    const Contacts expected = {{10, 20}, {10, 30}, {10, 40}, {20, 30}, {20, 40}, {30, 40}};
    EXPECT_EQ(StepOnce(world), expected);
}

TEST(PhysicsWorld, AStaticWallSeesAMoverPassOnceAndDoesNotStopIt) {
    PhysicsWorld world;
    const BodyId wall = world.CreateBody(100, BodyKind::Static, {5, 0});
    world.AddBox(wall, 0.5f, 3);
    const BodyId mover = Circle(world, 1, {0, 0}, 0.25f);
    world.SetVelocity(mover, {10, 0});

    int contacts = 0;
    for (int i = 0; i < 100; ++i)
        contacts += int(StepOnce(world).size());
    EXPECT_EQ(contacts, 1);
    // Sensors never push: 100 steps at 10 units/s go 20 units, through the wall.
    EXPECT_NEAR(world.Position(mover).x, 20.0f, 1e-3f);
    EXPECT_EQ(world.Velocity(mover), (Vec2{10, 0}));
    EXPECT_EQ(world.Velocity(wall), (Vec2{}));
    world.SetVelocity(wall, {1, 1});
    EXPECT_EQ(world.Velocity(wall), (Vec2{}));
}

TEST(PhysicsWorld, OnlyShapesWhoseFiltersMeetArePaired) {
    // Two layers: "a" meets "b" and itself, "b" meets only "a"; an unfiltered shape meets all.
    const ShapeFilter a{0b01, 0b11};
    const ShapeFilter b{0b10, 0b01};
    const ShapeFilter all{};
    struct FilterCase {
        const char* name;
        std::vector<ShapeFilter> filters; // one body each, all overlapping at the origin
        Contacts expected;
    };
    const FilterCase cases[] = {
        {"a meets b", {a, b}, {{1, 2}}},
        {"b does not meet b", {b, b}, {}},
        {"three of a layer that meets itself pair once each", {a, a, a}, {{1, 2}, {1, 3}, {2, 3}}},
        {"an unfiltered shape meets both", {all, b, a}, {{1, 2}, {1, 3}, {2, 3}}},
        {"one-sided masks do not meet", {ShapeFilter{0b01, 0b10}, ShapeFilter{0b10, 0b00}}, {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        for (size_t i = 0; i < c.filters.size(); ++i) {
            const BodyId id = world.CreateBody(i + 1, BodyKind::Dynamic, {0.1f * float(i), 0});
            world.AddCircle(id, 0.5f, {}, c.filters[i]);
        }
        EXPECT_EQ(StepOnce(world), c.expected);
        EXPECT_TRUE(StepOnce(world).empty());
    }
}

TEST(PhysicsWorld, AStepMovesABodyAtMostTwoUnitsAndCutsItsVelocityToMatch) {
    PhysicsWorld world;
    const BodyId fast = Circle(world, 1, {0, 0});
    world.SetVelocity(fast, {300, 400}); // 10 units in one step of 0.02 s
    world.Step(kStep);
    EXPECT_NEAR(world.Position(fast).x, 1.2f, 1e-5f);
    EXPECT_NEAR(world.Position(fast).y, 1.6f, 1e-5f);
    EXPECT_NEAR(world.Velocity(fast).x, 60.0f, 1e-3f);
    EXPECT_NEAR(world.Velocity(fast).y, 80.0f, 1e-3f);
}

TEST(PhysicsWorld, ABodyAtRestForLongStillSeesAContactWhenTeleported) {
    // Box2D would let a body at rest fall asleep, and a teleport does not wake it: the moved
    // body would then never meet a wall or another resting body.
    PhysicsWorld world;
    const BodyId wall = world.CreateBody(100, BodyKind::Static, {10, 0});
    world.AddBox(wall, 1, 1);
    const BodyId other = Circle(world, 2, {-10, 0});
    const BodyId mover = Circle(world, 1, {0, 0});
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(StepOnce(world).empty());

    world.SetPosition(mover, {10, 0});
    EXPECT_EQ(StepOnce(world), (Contacts{{1, 100}}));
    world.SetPosition(mover, {-10, 0.2f});
    EXPECT_EQ(StepOnce(world), (Contacts{{1, 2}}));
    EXPECT_EQ(world.Position(mover), (Vec2{-10, 0.2f}));
    (void)other;
}

TEST(PhysicsWorld, EdgeChainsReportAShapeCrossingTheirLine) {
    // A circle runs to the right across an open chain (a vertical line at x = 5) and a closed
    // square loop around x = 10; it starts inside no shape.
    PhysicsWorld world;
    const BodyId walls = world.CreateBody(100, BodyKind::Static, {});
    const Vec2 line[] = {{5, -2}, {5, 0}, {5, 2}};
    world.AddEdgeChain(walls, line, false);
    const BodyId room = world.CreateBody(200, BodyKind::Static, {10, 0});
    const Vec2 square[] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    world.AddEdgeChain(room, square, true);
    const BodyId ball = Circle(world, 1, {0, 0}, 0.25f);
    world.SetVelocity(ball, {10, 0});

    std::vector<std::pair<int, ContactBegin>> seen; // (step, pair)
    for (int i = 0; i < 80; ++i)
        for (const ContactBegin& c : StepOnce(world))
            seen.push_back({i, c});
    // Crossing the line, entering the room, leaving the room: the room's inside is no contact.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].second, (ContactBegin{1, 100}));
    EXPECT_EQ(seen[1].second, (ContactBegin{1, 200}));
    EXPECT_EQ(seen[2].second, (ContactBegin{1, 200}));
    EXPECT_GT(seen[2].first - seen[1].first, 10); // 3.5 units of open floor at 0.2 a step
    EXPECT_FALSE(HasShapeAt(world, {10, 0}));     // a chain has no inside for a point either
}

TEST(PhysicsWorld, PointQueryFindsTheOwnersOfEnabledShapesUnderThePoint) {
    PhysicsWorld world;
    Circle(world, 5, {0, 0}, 1);
    const BodyId box = world.CreateBody(3, BodyKind::Static, {0, 0});
    world.AddBox(box, 2, 0.5f, {1, 0});
    world.AddBox(box, 2, 0.5f, {1, 0}, 90); // a cross: its centre is covered twice
    const BodyId hidden = Circle(world, 9, {0, 0}, 1);
    world.SetEnabled(hidden, false);

    EXPECT_EQ(world.QueryPoint({0, 0}), (std::vector<uint64_t>{3, 5}));
    EXPECT_EQ(world.QueryPoint({2.9f, 0}), (std::vector<uint64_t>{3}));
    EXPECT_EQ(world.QueryPoint({1, 1.9f}), (std::vector<uint64_t>{3}));
    EXPECT_TRUE(world.QueryPoint({2.9f, 2.4f}).empty());
    EXPECT_TRUE(world.QueryPoint({-1.5f, 0}).empty());

    world.SetEnabled(hidden, true);
    EXPECT_EQ(world.QueryPoint({0, 0}), (std::vector<uint64_t>{3, 5, 9}));
}

TEST(PhysicsWorld, ADestroyedBodyIsNeverReported) {
    PhysicsWorld world;
    Circle(world, 1, {0, 0});
    const BodyId b = Circle(world, 2, {0.5f, 0});
    Circle(world, 3, {-0.5f, 0});
    const BodyId d = Circle(world, 4, {20, 0});
    world.DestroyBody(d); // destroyed before it was ever stepped

    ASSERT_EQ(StepOnce(world), (Contacts{{1, 2}, {1, 3}, {2, 3}}));
    world.DestroyBody(b); // after the step, before anyone read the contacts
    EXPECT_EQ(world.BeganContacts(), (Contacts{{1, 3}}));
    EXPECT_EQ(world.BodyCount(), 2u);

    // The freed slot goes to the next body; the old ids stay empty and harmless.
    const BodyId e = Circle(world, 5, {0.5f, 0});
    EXPECT_EQ(e.index, b.index);
    EXPECT_FALSE(world.Contains(b));
    EXPECT_EQ(world.Owner(b), 0u);
    world.SetPosition(b, {100, 100});
    world.AddCircle(b, 50);
    world.DestroyBody(b);
    EXPECT_EQ(world.Position(e), (Vec2{0.5f, 0}));
    EXPECT_EQ(StepOnce(world), (Contacts{{1, 5}, {3, 5}}));
    EXPECT_EQ(world.BodyCount(), 3u);
    EXPECT_FALSE(world.Contains(BodyId{}));
}

TEST(PhysicsWorld, ADisabledBodyTakesPartInNoContact) {
    PhysicsWorld world;
    Circle(world, 1, {0, 0});
    const BodyId b = Circle(world, 2, {0.5f, 0});
    world.SetEnabled(b, false);
    EXPECT_TRUE(StepOnce(world).empty());
    EXPECT_FALSE(world.IsEnabled(b));

    world.SetEnabled(b, true);
    EXPECT_EQ(StepOnce(world), (Contacts{{1, 2}}));
    world.SetEnabled(b, false); // after the step: the pair is dropped at once
    EXPECT_TRUE(world.BeganContacts().empty());
    world.SetEnabled(b, true); // enabled again while overlapping: a new contact
    EXPECT_EQ(StepOnce(world), (Contacts{{1, 2}}));
}

TEST(PhysicsWorld, RebuildingCollidersIsNoNewContactWhileStillTouching) {
    PhysicsWorld world;
    Circle(world, 1, {0, 0});
    const BodyId b = Circle(world, 2, {0.9f, 0});
    ASSERT_EQ(StepOnce(world), (Contacts{{1, 2}}));

    // A scale change rebuilds the collider: still overlapping, so nothing begins.
    world.ClearShapes(b);
    world.AddCircle(b, 0.6f);
    EXPECT_TRUE(StepOnce(world).empty());

    // Shrunk out of reach, then grown back in: that is a new contact.
    world.ClearShapes(b);
    world.AddCircle(b, 0.3f);
    EXPECT_TRUE(StepOnce(world).empty());
    world.ClearShapes(b);
    world.AddCircle(b, 0.6f);
    EXPECT_EQ(StepOnce(world), (Contacts{{1, 2}}));

    world.ClearShapes(b);
    EXPECT_FALSE(HasShapeAt(world, {0.9f, 0.2f}));
}

TEST(PhysicsWorld, BadShapesAndValuesAreLoggedAndLeaveTheWorldAsItWas) {
    Log::SetEcho(false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct BadCase {
        const char* name;
        std::function<void(PhysicsWorld&, BodyId)> add;
    };
    const BadCase cases[] = {
        {"polygon of two points",
         [](PhysicsWorld& w, BodyId id) {
             const Vec2 p[] = {{-1, 0}, {1, 0}};
             w.AddPolygon(id, p);
         }},
        {"polygon of nine points",
         [](PhysicsWorld& w, BodyId id) {
             std::vector<Vec2> p;
             for (int i = 0; i < 9; ++i)
                 p.push_back({std::cos(i * 0.698f), std::sin(i * 0.698f)});
             w.AddPolygon(id, p);
         }},
        {"polygon with a dent",
         [](PhysicsWorld& w, BodyId id) {
             const Vec2 p[] = {{-1, -1}, {1, -1}, {0, -0.5f}, {1, 1}, {-1, 1}};
             w.AddPolygon(id, p);
         }},
        {"polygon with edges crossing (a star)",
         [](PhysicsWorld& w, BodyId id) {
             std::vector<Vec2> p;
             for (int i = 0; i < 5; ++i)
                 p.push_back({std::cos(i * 2.513f), std::sin(i * 2.513f)});
             w.AddPolygon(id, p);
         }},
        {"polygon with points in a line",
         [](PhysicsWorld& w, BodyId id) {
             const Vec2 p[] = {{-1, 0}, {0, 0}, {1, 0}};
             w.AddPolygon(id, p);
         }},
        {"polygon with a repeated point",
         [](PhysicsWorld& w, BodyId id) {
             const Vec2 p[] = {{-1, -1}, {1, -1}, {1, -1}, {0, 1}};
             w.AddPolygon(id, p);
         }},
        {"polygon with a point that is not a number",
         [nan](PhysicsWorld& w, BodyId id) {
             const Vec2 p[] = {{-1, -1}, {1, -1}, {nan, 1}};
             w.AddPolygon(id, p);
         }},
        {"circle of radius 0", [](PhysicsWorld& w, BodyId id) { w.AddCircle(id, 0); }},
        {"circle of radius NaN", [nan](PhysicsWorld& w, BodyId id) { w.AddCircle(id, nan); }},
        {"box of negative size", [](PhysicsWorld& w, BodyId id) { w.AddBox(id, -1, 1); }},
        {"box at an angle that is not a number",
         [nan](PhysicsWorld& w, BodyId id) { w.AddBox(id, 1, 1, {}, nan); }},
        {"chain of one point",
         [](PhysicsWorld& w, BodyId id) {
             const Vec2 p[] = {{0, 0}};
             w.AddEdgeChain(id, p, false);
         }},
        {"loop of two points",
         [](PhysicsWorld& w, BodyId id) {
             const Vec2 p[] = {{-1, 0}, {1, 0}};
             w.AddEdgeChain(id, p, true);
         }},
        {"chain with a repeated point",
         [](PhysicsWorld& w, BodyId id) {
             const Vec2 p[] = {{-1, 0}, {1, 0}, {1, 0}};
             w.AddEdgeChain(id, p, false);
         }},
        {"loop closing on its first point",
         [](PhysicsWorld& w, BodyId id) {
             const Vec2 p[] = {{-1, 0}, {1, 0}, {0, 1}, {-1, 0}};
             w.AddEdgeChain(id, p, true);
         }},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        const BodyId body = world.CreateBody(1, BodyKind::Static, {});
        Circle(world, 2, {0, 0.1f});
        Log::Take();
        c.add(world, body);
        EXPECT_TRUE(Log::Contains("rejected"));
        EXPECT_EQ(StepOnce(world), Contacts{}) << "a rejected shape reached the world";
    }

    // Values that are not numbers never reach Box2D, where they would poison the broad phase.
    PhysicsWorld world;
    const BodyId a = Circle(world, 1, {0, 0});
    Log::Take();
    world.SetPosition(a, {nan, 0});
    world.SetVelocity(a, {0, nan});
    world.Step(nan);
    world.Step(-1);
    EXPECT_EQ(Log::Take().size(), 4u);
    world.Step(kStep);
    EXPECT_EQ(world.Position(a), (Vec2{}));
    const BodyId b = world.CreateBody(2, BodyKind::Dynamic, {nan, nan});
    EXPECT_EQ(world.Position(b), (Vec2{}));
    EXPECT_TRUE(Log::Contains("not a finite number"));
    Log::Take();
    Log::SetEcho(true);
}

TEST(PhysicsWorld, ConvexPolygonsAreTakenInEitherWinding) {
    PhysicsWorld world;
    const BodyId a = world.CreateBody(1, BodyKind::Static, {0, 0});
    const Vec2 counterClockwise[] = {{-1, -1}, {1, -1}, {1.5f, 0}, {1, 1}, {-1, 1}};
    world.AddPolygon(a, counterClockwise);
    const BodyId b = world.CreateBody(2, BodyKind::Static, {10, 0});
    const Vec2 clockwise[] = {{-1, 1}, {1, 1}, {1.5f, 0}, {1, -1}, {-1, -1}};
    world.AddPolygon(b, clockwise);
    EXPECT_TRUE(HasShapeAt(world, {1.4f, 0}));
    EXPECT_TRUE(HasShapeAt(world, {11.4f, 0}));
}

TEST(PhysicsWorld, SlotGenerationsWrapPastTheLargestValueAndSkipZero) {
    EXPECT_EQ(PhysicsWorld::NextGeneration(1), 2u);
    EXPECT_EQ(PhysicsWorld::NextGeneration(UINT32_MAX - 1), UINT32_MAX);
    EXPECT_EQ(PhysicsWorld::NextGeneration(UINT32_MAX), 1u);
}
