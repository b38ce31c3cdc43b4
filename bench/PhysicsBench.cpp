// Steps a field of moving trigger bodies, once through the engine's PhysicsWorld and once through
// Box2D used directly, and compares the two (the table at the end prints ours / raw per size).
//
// Both variants build the same bodies from one PhysicsScene and do the same work each step: one
// fixed step, read the contacts that began, read every body's position back (as the engine does
// to move its entities) and wrap the bodies that left the field to the other side by a position
// write. A variant is a class built from the scene with a Step(); a later variant that steps the
// whole engine world only needs such a class and a line in the registration below.

#include "engine/core/Body.h"
#include "engine/core/BoxCollider.h"
#include "engine/core/CircleCollider.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
// Steps run before the clock starts, so the first broad phase pass over a fresh world is not
// what is measured.
constexpr int kWarmUpSteps = 20;

struct BodySpec {
    engine::Vec2 position;
    engine::Vec2 velocity;
    bool box = false;
    float size = 0; // radius of a circle, half width of a box
};

// Bodies in a square field, one body to every 4 square units so density stays the same at every
// size. They come in pairs: the second of each pair starts overlapping the first and shares its
// velocity, so half the bodies overlap another all the time, and the moving pairs meet others.
struct PhysicsScene {
    float side = 0;
    std::vector<BodySpec> bodies;

    explicit PhysicsScene(int count) {
        side = 2.0f * std::sqrt(float(count));
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> unit(0, 1);
        bodies.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            BodySpec spec;
            spec.box = unit(random) < 0.5f;
            spec.size = 0.25f + 0.2f * unit(random);
            if (i % 2 == 0) {
                spec.position = {unit(random) * side, unit(random) * side};
                const float angle = unit(random) * 6.2831853f;
                const float speed = 1.0f + 3.0f * unit(random);
                spec.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
            } else {
                const BodySpec& partner = bodies.back();
                spec.position = partner.position + engine::Vec2{0.3f, 0.1f};
                spec.velocity = partner.velocity;
            }
            bodies.push_back(spec);
        }
    }

    // The position after wrapping past an edge of the field; true when it had to wrap.
    bool Wrap(engine::Vec2& p) const {
        bool moved = false;
        for (float* v : {&p.x, &p.y}) {
            if (*v < 0) {
                *v += side;
                moved = true;
            } else if (*v > side) {
                *v -= side;
                moved = true;
            }
        }
        return moved;
    }
};

// The engine's physics world.
class OurPhysics {
public:
    explicit OurPhysics(const PhysicsScene& scene) : m_scene(scene) {
        m_ids.reserve(scene.bodies.size());
        for (size_t i = 0; i < scene.bodies.size(); ++i) {
            const BodySpec& spec = scene.bodies[i];
            const engine::BodyId id =
                m_world.CreateBody(i + 1, engine::BodyKind::Dynamic, spec.position);
            if (spec.box)
                m_world.AddBox(id, spec.size, spec.size * 0.6f);
            else
                m_world.AddCircle(id, spec.size);
            m_world.SetVelocity(id, spec.velocity);
            m_ids.push_back(id);
        }
    }

    void Step() {
        m_world.Step(kStep);
        for (const engine::ContactBegin& contact : m_world.BeganContacts())
            m_checksum += contact.ownerA ^ contact.ownerB;
        contacts += m_world.BeganContacts().size();
        for (engine::BodyId id : m_ids) {
            engine::Vec2 p = m_world.Position(id);
            if (m_scene.Wrap(p)) m_world.SetPosition(id, p);
            m_checksum += uint64_t(p.x);
        }
        benchmark::DoNotOptimize(m_checksum);
    }

    uint64_t contacts = 0;

private:
    const PhysicsScene& m_scene;
    engine::PhysicsWorld m_world;
    std::vector<engine::BodyId> m_ids;
    uint64_t m_checksum = 0;
};

// Box2D as a game would use it directly for the same job: sensor fixtures, no gravity, no sleep
// (see PhysicsWorld), and a listener that writes down the owners of each begin.
class RawBox2D {
public:
    explicit RawBox2D(const PhysicsScene& scene) : m_scene(scene), m_world(b2Vec2(0, 0)) {
        m_world.SetContactListener(&m_listener);
        m_world.SetAllowSleeping(false);
        m_world.SetContinuousPhysics(false);
        m_bodies.reserve(scene.bodies.size());
        for (size_t i = 0; i < scene.bodies.size(); ++i) {
            const BodySpec& spec = scene.bodies[i];
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(spec.position.x, spec.position.y);
            def.fixedRotation = true;
            def.allowSleep = false;
            def.userData.pointer = i + 1;
            b2Body* body = m_world.CreateBody(&def);
            b2CircleShape circle;
            b2PolygonShape box;
            b2FixtureDef fixture;
            fixture.isSensor = true;
            fixture.density = 0;
            if (spec.box) {
                box.SetAsBox(spec.size, spec.size * 0.6f);
                fixture.shape = &box;
            } else {
                circle.m_radius = spec.size;
                fixture.shape = &circle;
            }
            body->CreateFixture(&fixture);
            body->SetLinearVelocity(b2Vec2(spec.velocity.x, spec.velocity.y));
            m_bodies.push_back(body);
        }
    }
    RawBox2D(const RawBox2D&) = delete;
    RawBox2D& operator=(const RawBox2D&) = delete;

    void Step() {
        m_listener.began.clear();
        m_world.Step(kStep, 8, 3);
        for (const auto& [a, b] : m_listener.began)
            m_checksum += a ^ b;
        contacts += m_listener.began.size();
        for (b2Body* body : m_bodies) {
            const b2Vec2& position = body->GetPosition();
            engine::Vec2 p{position.x, position.y};
            if (m_scene.Wrap(p)) body->SetTransform(b2Vec2(p.x, p.y), 0);
            m_checksum += uint64_t(p.x);
        }
        benchmark::DoNotOptimize(m_checksum);
    }

    uint64_t contacts = 0;

private:
    struct Listener : b2ContactListener {
        void BeginContact(b2Contact* contact) override {
            began.push_back({contact->GetFixtureA()->GetBody()->GetUserData().pointer,
                             contact->GetFixtureB()->GetBody()->GetUserData().pointer});
        }
        std::vector<std::pair<uint64_t, uint64_t>> began;
    };

    const PhysicsScene& m_scene;
    Listener m_listener;
    b2World m_world;
    std::vector<b2Body*> m_bodies;
    uint64_t m_checksum = 0;
};

// The whole engine: entities with a body, a collider and a behaviour that wraps its entity back
// into the field on each fixed step and counts its contacts, stepped by the world's frame
// (one fixed step a frame), so entity syncing, contact dispatch and ticks are all in the cost.
class EngineWorld {
public:
    class Mover : public engine::Behaviour {
        CHROMA_COMPONENT(Mover)
    public:
        const PhysicsScene* scene = nullptr;
        uint64_t* contacts = nullptr;
        void FixedTick(float) override {
            const engine::Vec3 at = entity().Position();
            engine::Vec2 p = at.XY();
            if (scene->Wrap(p)) {
                entity().SetPosition({p.x, p.y, at.z});
            }
        }
        void TriggerContact(engine::Entity&) override { ++*contacts; }
    };

    explicit EngineWorld(const PhysicsScene& scene) {
        m_world.time().fixedDeltaTime = kStep;
        for (const BodySpec& spec : scene.bodies) {
            engine::Entity& e = m_world.CreateEntity("body");
            e.SetPosition({spec.position.x, spec.position.y, 0});
            auto* mover = e.Add<Mover>();
            mover->scene = &scene;
            mover->contacts = &m_touches;
            if (spec.box) {
                auto* box = e.Add<engine::BoxCollider>();
                box->size = {spec.size * 2, spec.size * 1.2f};
            } else {
                e.Add<engine::CircleCollider>()->radius = spec.size;
            }
            e.Add<engine::Body>()->SetVelocity(spec.velocity);
        }
    }

    void Step() {
        const uint64_t before = m_touches;
        m_world.Frame(kStep);
        // Both sides hear each contact.
        contacts += (m_touches - before) / 2;
        benchmark::DoNotOptimize(m_touches);
    }

    uint64_t contacts = 0;

private:
    engine::World m_world{engine::SceneLoader::Files()};
    uint64_t m_touches = 0;
};

template <class Variant> void StepPhysics(benchmark::State& state) {
    const int count = int(state.range(0));
    const PhysicsScene scene(count);
    Variant variant(scene);
    for (int i = 0; i < kWarmUpSteps; ++i)
        variant.Step();
    variant.contacts = 0;
    for (auto _ : state)
        variant.Step();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["began/step"] = double(variant.contacts) / double(state.iterations());
}

// Sizes outermost, so the variants of one size run one after the other on a machine in the same
// state.
const bool registered = [] {
    for (int count : {1000, 10000, 50000}) {
        benchmark::RegisterBenchmark("physics/raw", StepPhysics<RawBox2D>)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("physics/ours", StepPhysics<OurPhysics>)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("physics/engine", StepPhysics<EngineWorld>)
            ->Arg(count)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
