#include "engine/physics/PhysicsWorld.h"

#include "engine/base/Log.h"
#include "engine/physics/ContactRecorder.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>

namespace engine {

namespace {

// Box2D's own iteration counts; with sensors only there is nothing for them to solve, so they
// cost nothing and are kept at the library's recommended values.
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

float Distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Why the points make no convex polygon, or an empty string when they do. Box2D would quietly
// turn bad points into their convex hull or a unit box, so they are checked here first.
std::string PolygonProblem(std::span<const Vec2> points) {
    const size_t n = points.size();
    if (n < 3 || n > PhysicsWorld::kMaxPolygonPoints)
        return std::to_string(n) + " points, not 3 to " +
               std::to_string(PhysicsWorld::kMaxPolygonPoints);
    for (Vec2 p : points)
        if (!Finite(p)) return "a point that is not a finite number";
    for (size_t i = 0; i < n; ++i)
        if (Distance(points[i], points[(i + 1) % n]) <= b2_linearSlop)
            return "two neighbouring points on top of each other";
    // Convex means every corner turns the same way and the turns add up to one full turn (a
    // star whose corners all turn the same way goes round twice).
    float turning = 0;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = points[(i + 1) % n] - points[i];
        const Vec2 b = points[(i + 2) % n] - points[(i + 1) % n];
        const float cross = a.x * b.y - a.y * b.x;
        const float dot = a.x * b.x + a.y * b.y;
        const float sine = cross / (std::hypot(a.x, a.y) * std::hypot(b.x, b.y));
        if (std::fabs(sine) < 1e-5f) return "three points in a line";
        const int cornerSign = cross > 0 ? 1 : -1;
        if (sign != 0 && cornerSign != sign) return "a corner that turns inward (not convex)";
        sign = cornerSign;
        turning += std::atan2(cross, dot);
    }
    if (std::fabs(std::fabs(turning) - 2 * std::numbers::pi_v<float>) > 0.01f)
        return "edges that cross each other";
    return {};
}

std::string ChainProblem(std::span<const Vec2> points, bool loop) {
    const size_t least = loop ? 3 : 2;
    if (points.size() < least)
        return std::to_string(points.size()) + " points, fewer than " + std::to_string(least);
    if (points.size() > size_t(INT32_MAX)) return "too many points";
    for (Vec2 p : points)
        if (!Finite(p)) return "a point that is not a finite number";
    const size_t edges = loop ? points.size() : points.size() - 1;
    for (size_t i = 0; i < edges; ++i)
        if (Distance(points[i], points[(i + 1) % points.size()]) <= b2_linearSlop)
            return "two neighbouring points on top of each other";
    return {};
}

bool SamePair(BodyPair a, BodyPair b) {
    return (a.slotA == b.slotA && a.slotB == b.slotB) || (a.slotA == b.slotB && a.slotB == b.slotA);
}
bool Names(BodyPair pair, uint32_t slot) {
    return pair.slotA == slot || pair.slotB == slot;
}

uint32_t SlotOf(b2Body* body) {
    return static_cast<uint32_t>(body->GetUserData().pointer);
}

// Gathers the shapes under a point for QueryPoint.
class PointQuery : public b2QueryCallback {
public:
    explicit PointQuery(b2Vec2 point) : m_point(point) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->TestPoint(m_point)) bodies.push_back(fixture->GetBody());
        return true;
    }
    std::vector<b2Body*> bodies;

private:
    b2Vec2 m_point;
};

} // namespace

PhysicsWorld::PhysicsWorld()
    : m_recorder(std::make_unique<ContactRecorder>()),
      m_world(std::make_unique<b2World>(b2Vec2(0, 0))) {
    m_world->SetContactListener(m_recorder.get());
    // A sleeping body has its contacts frozen: one that stood still for half a second and was
    // then moved by a position write would pass through walls and pickups unseen. Bodies here
    // only ever move by velocity or by teleport, so nothing is gained by letting them sleep.
    m_world->SetAllowSleeping(false);
    // Sensors never take part in time of impact, so the pass would only walk the contacts.
    m_world->SetContinuousPhysics(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The world goes first: it must not report to a recorder that is gone.
    m_world.reset();
}

b2Body* PhysicsWorld::Find(BodyId id) const {
    if (id.index >= m_slots.size()) return nullptr;
    const Slot& slot = m_slots[id.index];
    return slot.generation == id.generation ? slot.body : nullptr;
}

BodyId PhysicsWorld::CreateBody(uint64_t owner, BodyKind kind, Vec2 position) {
    if (!Finite(position)) {
        Log::Warning("physics: a body was created at a position that is not a finite number; "
                     "it starts at the origin");
        position = {};
    }
    uint32_t index;
    if (m_firstFree != UINT32_MAX) {
        index = m_firstFree;
        m_firstFree = m_slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    b2BodyDef def;
    def.type = kind == BodyKind::Dynamic ? b2_dynamicBody : b2_staticBody;
    def.position = ToB2(position);
    def.fixedRotation = true;
    def.allowSleep = false;
    def.userData.pointer = index;
    Slot& slot = m_slots[index];
    slot.body = m_world->CreateBody(&def);
    slot.owner = owner;
    ++m_bodyCount;
    return {index, slot.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
    b2Body* body = Find(id);
    if (!body) return;
    DropBegan(id.index);
    std::erase_if(m_rebuiltPairs, [&](BodyPair pair) { return Names(pair, id.index); });
    m_world->DestroyBody(body);
    Slot& slot = m_slots[id.index];
    slot.body = nullptr;
    slot.owner = 0;
    slot.generation = NextGeneration(slot.generation);
    slot.nextFree = m_firstFree;
    m_firstFree = id.index;
    --m_bodyCount;
}

bool PhysicsWorld::Contains(BodyId id) const {
    return Find(id) != nullptr;
}

uint64_t PhysicsWorld::Owner(BodyId id) const {
    return Find(id) ? m_slots[id.index].owner : 0;
}

void PhysicsWorld::Attach(BodyId id, const b2Shape& shape, ShapeFilter filter) {
    b2FixtureDef def;
    def.shape = &shape;
    def.filter.categoryBits = filter.category;
    def.filter.maskBits = filter.mask;
    def.isSensor = true;
    // No density: nothing pushes a sensor, and Box2D gives a massless dynamic body a unit mass.
    def.density = 0;
    Find(id)->CreateFixture(&def);
}

void PhysicsWorld::AddCircle(BodyId id, float radius, Vec2 offset, ShapeFilter filter) {
    if (!Find(id)) return;
    if (!(Finite(radius) && radius > 0) || !Finite(offset)) {
        Log::Warning("physics: circle of radius " + std::to_string(radius) +
                     " rejected: the radius must be above 0 and the offset finite");
        return;
    }
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p = ToB2(offset);
    Attach(id, circle, filter);
}

void PhysicsWorld::AddBox(BodyId id, float halfWidth, float halfHeight, Vec2 offset,
                          float angleDegrees, ShapeFilter filter) {
    if (!Find(id)) return;
    if (!(Finite(halfWidth) && halfWidth > 0 && Finite(halfHeight) && halfHeight > 0) ||
        !Finite(offset) || !Finite(angleDegrees)) {
        Log::Warning("physics: box of half size " + std::to_string(halfWidth) + " x " +
                     std::to_string(halfHeight) +
                     " rejected: the sizes must be above 0, the offset and angle finite");
        return;
    }
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight, ToB2(offset),
                 angleDegrees * std::numbers::pi_v<float> / 180.0f);
    Attach(id, box, filter);
}

void PhysicsWorld::AddPolygon(BodyId id, std::span<const Vec2> points, ShapeFilter filter) {
    if (!Find(id)) return;
    if (const std::string problem = PolygonProblem(points); !problem.empty()) {
        Log::Warning("physics: polygon rejected: " + problem);
        return;
    }
    b2Vec2 corners[kMaxPolygonPoints];
    for (size_t i = 0; i < points.size(); ++i)
        corners[i] = ToB2(points[i]);
    b2PolygonShape polygon;
    polygon.Set(corners, static_cast<int32>(points.size()));
    Attach(id, polygon, filter);
}

void PhysicsWorld::AddEdgeChain(BodyId id, std::span<const Vec2> points, bool loop,
                                ShapeFilter filter) {
    if (!Find(id)) return;
    if (const std::string problem = ChainProblem(points, loop); !problem.empty()) {
        Log::Warning("physics: edge chain rejected: " + problem);
        return;
    }
    std::vector<b2Vec2> vertices;
    vertices.reserve(points.size());
    for (Vec2 p : points)
        vertices.push_back(ToB2(p));
    const auto count = static_cast<int32>(vertices.size());
    b2ChainShape chain;
    if (loop) {
        chain.CreateLoop(vertices.data(), count);
    } else {
        // The ghost vertices carry the end edges straight on; they only matter for solid
        // contacts, which a sensor never has.
        const b2Vec2 before = 2.0f * vertices[0] - vertices[1];
        const b2Vec2 after = 2.0f * vertices[count - 1] - vertices[count - 2];
        chain.CreateChain(vertices.data(), count, before, after);
    }
    Attach(id, chain, filter);
}

void PhysicsWorld::ClearShapes(BodyId id) {
    b2Body* body = Find(id);
    if (!body) return;
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        if (!edge->contact->IsTouching()) continue;
        const BodyPair pair{id.index, SlotOf(edge->other)};
        const bool known = std::any_of(m_rebuiltPairs.begin(), m_rebuiltPairs.end(),
                                       [&](BodyPair p) { return SamePair(p, pair); });
        if (!known) m_rebuiltPairs.push_back(pair);
    }
    while (b2Fixture* fixture = body->GetFixtureList())
        body->DestroyFixture(fixture);
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    b2Body* body = Find(id);
    if (!body) return;
    if (!enabled) {
        DropBegan(id.index);
        std::erase_if(m_rebuiltPairs, [&](BodyPair pair) { return Names(pair, id.index); });
    }
    body->SetEnabled(enabled);
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const b2Body* body = Find(id);
    return body && body->IsEnabled();
}

void PhysicsWorld::SetPosition(BodyId id, Vec2 position) {
    b2Body* body = Find(id);
    if (!body) return;
    if (!Finite(position)) {
        Log::Warning("physics: a position that is not a finite number was ignored");
        return;
    }
    body->SetTransform(ToB2(position), 0);
}

Vec2 PhysicsWorld::Position(BodyId id) const {
    const b2Body* body = Find(id);
    return body ? FromB2(body->GetPosition()) : Vec2{};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec2 velocity) {
    b2Body* body = Find(id);
    if (!body) return;
    if (!Finite(velocity)) {
        Log::Warning("physics: a velocity that is not a finite number was ignored");
        return;
    }
    body->SetLinearVelocity(ToB2(velocity));
}

Vec2 PhysicsWorld::Velocity(BodyId id) const {
    const b2Body* body = Find(id);
    return body ? FromB2(body->GetLinearVelocity()) : Vec2{};
}

void PhysicsWorld::Step(float dt) {
    if (!(Finite(dt) && dt >= 0)) {
        Log::Warning("physics: a step of " + std::to_string(dt) + " s was skipped");
        return;
    }
    m_recorder->Began().clear();
    m_world->Step(dt, kVelocityIterations, kPositionIterations);
    CollectBegan();
    m_rebuiltPairs.clear();
}

void PhysicsWorld::CollectBegan() {
    std::vector<BodyPair>& pairs = m_recorder->Began();
    if (!m_rebuiltPairs.empty()) {
        std::erase_if(pairs, [&](BodyPair pair) {
            return std::any_of(m_rebuiltPairs.begin(), m_rebuiltPairs.end(),
                               [&](BodyPair p) { return SamePair(p, pair); });
        });
    }
    for (BodyPair& pair : pairs)
        if (m_slots[pair.slotB].owner < m_slots[pair.slotA].owner)
            std::swap(pair.slotA, pair.slotB);
    // Box2D reports in the order of its contact list, which depends on the history of the
    // broad phase; sorting by owner makes the order one the game can rely on.
    const auto key = [&](BodyPair pair) {
        return std::tuple(m_slots[pair.slotA].owner, m_slots[pair.slotB].owner, pair.slotA,
                          pair.slotB);
    };
    std::sort(pairs.begin(), pairs.end(), [&](BodyPair x, BodyPair y) { return key(x) < key(y); });
    m_began.clear();
    m_beganSlots.clear();
    for (BodyPair pair : pairs) {
        const ContactBegin owners{m_slots[pair.slotA].owner, m_slots[pair.slotB].owner};
        // Two bodies of the same owners (an owner may have several) still make one pair.
        if (!m_began.empty() && m_began.back() == owners) continue;
        m_began.push_back(owners);
        m_beganSlots.push_back(pair);
    }
}

void PhysicsWorld::DropBegan(uint32_t slot) {
    size_t kept = 0;
    for (size_t i = 0; i < m_began.size(); ++i) {
        if (Names(m_beganSlots[i], slot)) continue;
        m_began[kept] = m_began[i];
        m_beganSlots[kept] = m_beganSlots[i];
        ++kept;
    }
    m_began.resize(kept);
    m_beganSlots.resize(kept);
}

std::vector<uint64_t> PhysicsWorld::QueryPoint(Vec2 point) const {
    if (!Finite(point)) return {};
    PointQuery query(ToB2(point));
    const b2Vec2 p = ToB2(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
    m_world->QueryAABB(&query, box);
    std::vector<uint64_t> owners;
    owners.reserve(query.bodies.size());
    for (b2Body* body : query.bodies)
        owners.push_back(m_slots[SlotOf(body)].owner);
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    return owners;
}

} // namespace engine
