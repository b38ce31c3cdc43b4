#include "engine/physics/PhysicsWorld.h"

#include "engine/base/Log.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>

namespace engine {

namespace {

// Box2D's solver moves a body at most this far in one step and cuts its velocity to match.
constexpr float kMaxTranslation = 2.0f;
// Box2D counts two shapes as overlapping while they are less than 10 b2_epsilon apart (about
// 1e-6). Boxes are widened by far more than that before they are compared, so the boxes never
// leave out a pair that the overlap test would call touching.
constexpr float kBoxSlack = 1e-3f;
// How many slots ahead a step asks for a body's part.
constexpr size_t kIntegrateAhead = 8;
// How far a moving shape's box in the tree reaches ahead of it: this many steps of its last move,
// at most kTreeReachCap units. A box is put back in the tree only once the shape has left it, at
// a cost that grows with the tree, so a crowd of steady movers that reach far ahead is put back
// rarely, for a few more boxes to test in each search. The boxes in the tree only choose which
// pairs are tested, so the contacts are the same at any reach.
constexpr float kTreeReach = 32;
constexpr float kTreeReachCap = 1.0f;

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

b2Transform TransformAt(Vec2 position) {
    return b2Transform(ToB2(position), b2Rot(0.0f));
}

b2AABB Placed(const b2AABB& local, Vec2 position) {
    b2AABB box;
    box.lowerBound = local.lowerBound + ToB2(position);
    box.upperBound = local.upperBound + ToB2(position);
    return box;
}

b2AABB Widened(const b2AABB& box) {
    b2AABB wide = box;
    wide.lowerBound -= b2Vec2(kBoxSlack, kBoxSlack);
    wide.upperBound += b2Vec2(kBoxSlack, kBoxSlack);
    return wide;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (b < a) std::swap(a, b);
    return uint64_t(a) << 32 | b;
}
BodyPair PairOf(uint64_t key) {
    return {uint32_t(key >> 32), uint32_t(key)};
}

// Which of two shape kinds goes first into the overlap test, as Box2D orders a contact's two
// shapes: chains, then edges, then polygons, then circles. Two lines never make a contact.
int Rank(b2Shape::Type type) {
    switch (type) {
    case b2Shape::e_chain:
        return 0;
    case b2Shape::e_edge:
        return 1;
    case b2Shape::e_polygon:
        return 2;
    default:
        return 3;
    }
}
bool IsLine(b2Shape::Type type) {
    return type == b2Shape::e_chain || type == b2Shape::e_edge;
}

} // namespace

// A body: where it stands and how it moves, what every step reads of it. It fills one cache line
// of the slot array, so the step's walk over the bodies and a body's lookup by id read one line;
// what only changes with its shapes is kept apart, in SlotShapes.
struct PhysicsWorld::Slot {
    bool live = false; // false while the slot is free
    bool dynamic = false;
    bool enabled = true;
    bool dropped = false; // its pairs wait to leave m_touching
    uint32_t generation = 1;
    uint64_t owner = 0;
    Vec2 position; // where its shapes stand
    // The centre Box2D integrates; it equals the position but for the sign of a zero, which
    // Box2D's arithmetic drops on a teleport, and is kept so every step adds up the same.
    Vec2 centre;
    Vec2 velocity;
    uint32_t firstPart = 0; // the first of its parts, at hand for the many bodies with one part
    uint32_t partCount = 0;
};

// A body's shapes, entry for entry with the slots: the shapes it owns and every child of every
// shape, in m_parts.
struct PhysicsWorld::SlotShapes {
    std::vector<std::unique_ptr<b2Shape>> shapes;
    std::vector<uint32_t> parts;
    uint32_t nextFree = 0; // the next free slot while this one is free
};

// One child of a shape (a chain has one per edge), a leaf in the tree of its filter.
struct PhysicsWorld::Part {
    const b2Shape* shape = nullptr; // null while the part is free
    int32 child = 0;
    uint32_t body = 0;
    uint32_t tree = 0;
    int32 proxy = b2_nullNode; // b2_nullNode while its body is disabled
    uint32_t member = 0;       // its place in the tree's member list while in the tree
    uint64_t serial = 0;       // creation order: the earlier of two like shapes goes first
    b2AABB box;                // its tight box where the body stands
    // Its tight box with the body at the origin. Bodies never turn, so the box where the body
    // stands is this one moved there, without a visit to the shape. The two may differ from the
    // shape's own box in the last bit, far within the slack the boxes are compared with.
    b2AABB local;
    // The box the tree holds for it while it is in the tree, kept here as well, so a step finds
    // whether the part left it without a visit to the tree.
    b2AABB fat;
};

// The shapes of one filter. Two trees meet when their filters do; every shape in a tree
// has the tree's filter, so the test is made once per pair of trees and not per pair of shapes.
struct PhysicsWorld::ShapeTree {
    ShapeFilter filter;
    b2DynamicTree tree;
    std::vector<uint32_t> members; // the parts in the tree
};

// Walks one tree for the parts that overlap one part of another tree (or of the same tree,
// where each pair is taken once, from its lower part).
class PhysicsWorld::PairFinder {
public:
    PairFinder(PhysicsWorld& world, std::vector<uint64_t>& touching)
        : m_world(world), m_touching(touching) {}

    void Search(const ShapeTree& tree, uint32_t part, bool sameTree) {
        m_part = part;
        m_sameTree = sameTree;
        const Part& p = m_world.m_parts[part];
        m_self = &m_world.m_slots[p.body];
        m_tree = &tree.tree;
        m_box = Widened(p.box);
        tree.tree.Query(this, m_box);
    }

    bool QueryCallback(int32 proxy) {
        const auto other =
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_tree->GetUserData(proxy)));
        if (m_sameTree && other <= m_part) return true;
        const Part& a = m_world.m_parts[m_part];
        const Part& b = m_world.m_parts[other];
        if (a.body == b.body) return true;
        const Slot& otherSlot = m_world.m_slots[b.body];
        if (!m_self->dynamic && !otherSlot.dynamic) return true;
        if (!b2TestOverlap(m_box, b.box)) return true;
        const b2Shape::Type typeA = a.shape->GetType();
        const b2Shape::Type typeB = b.shape->GetType();
        if (IsLine(typeA) && IsLine(typeB)) return true;
        const bool aFirst =
            Rank(typeA) != Rank(typeB) ? Rank(typeA) < Rank(typeB) : a.serial < b.serial;
        const Part& first = aFirst ? a : b;
        const Part& second = aFirst ? b : a;
        if (b2TestOverlap(first.shape, first.child, second.shape, second.child,
                          TransformAt(m_world.m_slots[first.body].position),
                          TransformAt(m_world.m_slots[second.body].position)))
            m_touching.push_back(PairKey(a.body, b.body));
        return true;
    }

private:
    PhysicsWorld& m_world;
    std::vector<uint64_t>& m_touching;
    uint32_t m_part = 0;
    bool m_sameTree = false;
    const Slot* m_self = nullptr;
    const b2DynamicTree* m_tree = nullptr;
    b2AABB m_box;
};

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld::SlotShapes& PhysicsWorld::ShapesOf(const Slot& slot) {
    return m_slotShapes[size_t(&slot - m_slots.data())];
}

PhysicsWorld::Slot* PhysicsWorld::Find(BodyId id) {
    if (id.index >= m_slots.size()) return nullptr;
    Slot& slot = m_slots[id.index];
    return slot.live && slot.generation == id.generation ? &slot : nullptr;
}

const PhysicsWorld::Slot* PhysicsWorld::Find(BodyId id) const {
    return const_cast<PhysicsWorld*>(this)->Find(id);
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
        m_firstFree = m_slotShapes[index].nextFree;
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
        m_slotShapes.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.live = true;
    slot.dynamic = kind == BodyKind::Dynamic;
    slot.enabled = true;
    slot.owner = owner;
    slot.position = position;
    slot.centre = position;
    slot.velocity = {};
    ++m_bodyCount;
    return {index, slot.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Slot* slot = Find(id);
    if (!slot) return;
    DropBegan(id.index);
    if (!slot->dropped) {
        slot->dropped = true;
        m_dropped.push_back(id.index);
    }
    ClearShapes(id);
    slot->live = false;
    slot->owner = 0;
    slot->generation = NextGeneration(slot->generation);
    m_slotShapes[id.index].nextFree = m_firstFree;
    m_firstFree = id.index;
    --m_bodyCount;
}

bool PhysicsWorld::Contains(BodyId id) const {
    return Find(id) != nullptr;
}

uint64_t PhysicsWorld::Owner(BodyId id) const {
    const Slot* slot = Find(id);
    return slot ? slot->owner : 0;
}

uint32_t PhysicsWorld::TreeFor(ShapeFilter filter) {
    for (size_t i = 0; i < m_trees.size(); ++i)
        if (m_trees[i]->filter == filter) return static_cast<uint32_t>(i);
    m_trees.push_back(std::make_unique<ShapeTree>());
    m_trees.back()->filter = filter;
    return static_cast<uint32_t>(m_trees.size() - 1);
}

void PhysicsWorld::Attach(BodyId id, std::unique_ptr<b2Shape> shape, ShapeFilter filter) {
    Slot& slot = *Find(id);
    SlotShapes& shapes = m_slotShapes[id.index];
    const uint32_t treeIndex = TreeFor(filter);
    ShapeTree& tree = *m_trees[treeIndex];
    for (int32 child = 0; child < shape->GetChildCount(); ++child) {
        uint32_t index;
        if (!m_freeParts.empty()) {
            index = m_freeParts.back();
            m_freeParts.pop_back();
        } else {
            index = static_cast<uint32_t>(m_parts.size());
            m_parts.emplace_back();
        }
        Part& part = m_parts[index];
        part.shape = shape.get();
        part.child = child;
        part.body = id.index;
        part.tree = treeIndex;
        part.proxy = b2_nullNode;
        part.serial = ++m_partSerial;
        shape->ComputeAABB(&part.local, TransformAt({}), child);
        part.box = Placed(part.local, slot.position);
        if (slot.enabled) {
            part.proxy = tree.tree.CreateProxy(part.box, reinterpret_cast<void*>(uintptr_t(index)));
            part.fat = tree.tree.GetFatAABB(part.proxy);
            part.member = static_cast<uint32_t>(tree.members.size());
            tree.members.push_back(index);
        }
        if (shapes.parts.empty()) slot.firstPart = index;
        shapes.parts.push_back(index);
        slot.partCount = static_cast<uint32_t>(shapes.parts.size());
    }
    shapes.shapes.push_back(std::move(shape));
}

void PhysicsWorld::Insert(Slot& slot) {
    for (uint32_t index : ShapesOf(slot).parts) {
        Part& part = m_parts[index];
        ShapeTree& tree = *m_trees[part.tree];
        part.proxy = tree.tree.CreateProxy(part.box, reinterpret_cast<void*>(uintptr_t(index)));
        part.fat = tree.tree.GetFatAABB(part.proxy);
        part.member = static_cast<uint32_t>(tree.members.size());
        tree.members.push_back(index);
    }
}

void PhysicsWorld::Remove(Slot& slot) {
    for (uint32_t index : ShapesOf(slot).parts) {
        Part& part = m_parts[index];
        if (part.proxy == b2_nullNode) continue;
        ShapeTree& tree = *m_trees[part.tree];
        tree.tree.DestroyProxy(part.proxy);
        part.proxy = b2_nullNode;
        const uint32_t last = tree.members.back();
        tree.members[part.member] = last;
        m_parts[last].member = part.member;
        tree.members.pop_back();
    }
}

void PhysicsWorld::Refit(Slot& slot, Vec2 displacement) {
    const uint32_t* parts = slot.partCount == 1 ? &slot.firstPart : ShapesOf(slot).parts.data();
    for (size_t i = 0; i < slot.partCount; ++i) {
        Part& part = m_parts[parts[i]];
        part.box = Placed(part.local, slot.position);
        if (part.proxy == b2_nullNode) continue;
        b2DynamicTree& tree = m_trees[part.tree]->tree;
        if (part.fat.Contains(part.box)) continue;
        // Box2D reaches b2_aabbMultiplier moves ahead of the displacement it is given.
        const float moved = std::hypot(displacement.x, displacement.y);
        const float steps = std::min(kTreeReach, moved > 0 ? kTreeReachCap / moved : 0.0f);
        tree.MoveProxy(part.proxy, part.box, (steps / b2_aabbMultiplier) * ToB2(displacement));
        part.fat = tree.GetFatAABB(part.proxy);
    }
}

void PhysicsWorld::AddCircle(BodyId id, float radius, Vec2 offset, ShapeFilter filter) {
    if (!Find(id)) return;
    if (!(Finite(radius) && radius > 0) || !Finite(offset)) {
        Log::Warning("physics: circle of radius " + std::to_string(radius) +
                     " rejected: the radius must be above 0 and the offset finite");
        return;
    }
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_radius = radius;
    circle->m_p = ToB2(offset);
    Attach(id, std::move(circle), filter);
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
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(halfWidth, halfHeight, ToB2(offset),
                  angleDegrees * std::numbers::pi_v<float> / 180.0f);
    Attach(id, std::move(box), filter);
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
    auto polygon = std::make_unique<b2PolygonShape>();
    polygon->Set(corners, static_cast<int32>(points.size()));
    Attach(id, std::move(polygon), filter);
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
    auto chain = std::make_unique<b2ChainShape>();
    if (loop) {
        chain->CreateLoop(vertices.data(), count);
    } else {
        // The ghost vertices carry the end edges straight on; they only matter for solid
        // contacts, which a trigger never has.
        const b2Vec2 before = 2.0f * vertices[0] - vertices[1];
        const b2Vec2 after = 2.0f * vertices[count - 1] - vertices[count - 2];
        chain->CreateChain(vertices.data(), count, before, after);
    }
    Attach(id, std::move(chain), filter);
}

void PhysicsWorld::ClearShapes(BodyId id) {
    // The pairs it touched stay in m_touching, so a rebuilt shape that still touches at the next
    // step goes on with its contact instead of beginning a new one.
    Slot* slot = Find(id);
    if (!slot) return;
    Remove(*slot);
    SlotShapes& shapes = ShapesOf(*slot);
    for (uint32_t index : shapes.parts) {
        m_parts[index].shape = nullptr;
        m_freeParts.push_back(index);
    }
    // Box2D recentres a dynamic body whose shapes it takes away, in the same arithmetic as a
    // teleport.
    if (slot->dynamic && !shapes.shapes.empty())
        slot->centre = {slot->position.x + 0.0f, slot->position.y + 0.0f};
    shapes.parts.clear();
    shapes.shapes.clear();
    slot->partCount = 0;
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Slot* slot = Find(id);
    if (!slot || slot->enabled == enabled) return;
    slot->enabled = enabled;
    if (enabled) {
        Refit(*slot, {});
        Insert(*slot);
        return;
    }
    DropBegan(id.index);
    if (!slot->dropped) {
        slot->dropped = true;
        m_dropped.push_back(id.index);
    }
    Remove(*slot);
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const Slot* slot = Find(id);
    return slot && slot->enabled;
}

void PhysicsWorld::SetPosition(BodyId id, Vec2 position) {
    Slot* slot = Find(id);
    if (!slot) return;
    if (!Finite(position)) {
        Log::Warning("physics: a position that is not a finite number was ignored");
        return;
    }
    slot->position = position;
    slot->centre = {position.x + 0.0f, position.y + 0.0f};
    Refit(*slot, {});
}

void PhysicsWorld::Prefetch(BodyId id) const {
    if (id.index < m_slots.size()) __builtin_prefetch(&m_slots[id.index]);
}

Vec2 PhysicsWorld::Position(BodyId id) const {
    const Slot* slot = Find(id);
    return slot ? slot->position : Vec2{};
}

void PhysicsWorld::SetVelocity(BodyId id, Vec2 velocity) {
    Slot* slot = Find(id);
    if (!slot || !slot->dynamic) return;
    if (!Finite(velocity)) {
        Log::Warning("physics: a velocity that is not a finite number was ignored");
        return;
    }
    slot->velocity = velocity;
}

Vec2 PhysicsWorld::Velocity(BodyId id) const {
    const Slot* slot = Find(id);
    return slot ? slot->velocity : Vec2{};
}

void PhysicsWorld::Step(float dt) {
    if (!(Finite(dt) && dt >= 0)) {
        Log::Warning("physics: a step of " + std::to_string(dt) + " s was skipped");
        return;
    }
    // Pairs of bodies destroyed or disabled since the last step are over, whatever takes their
    // slots now.
    if (!m_dropped.empty()) {
        std::erase_if(m_touching, [&](uint64_t key) {
            const BodyPair pair = PairOf(key);
            return m_slots[pair.slotA].dropped || m_slots[pair.slotB].dropped;
        });
        for (uint32_t slot : m_dropped)
            m_slots[slot].dropped = false;
        m_dropped.clear();
    }
    // Contacts are judged where the bodies stand as the step begins, then the bodies move, as
    // Box2D orders its step.
    FindTouching(m_touchingNow);
    std::vector<BodyPair> began;
    size_t before = 0;
    for (uint64_t key : m_touchingNow) {
        while (before < m_touching.size() && m_touching[before] < key)
            ++before;
        if (before == m_touching.size() || m_touching[before] != key) began.push_back(PairOf(key));
    }
    m_touching.swap(m_touchingNow);
    CollectBegan(began);
    if (dt > 0) Integrate(dt);
}

void PhysicsWorld::FindTouching(std::vector<uint64_t>& touching) {
    touching.clear();
    PairFinder finder(*this, touching);
    for (size_t i = 0; i < m_trees.size(); ++i) {
        for (size_t j = i; j < m_trees.size(); ++j) {
            const ShapeTree& a = *m_trees[i];
            const ShapeTree& b = *m_trees[j];
            const bool meet = (a.filter.mask & b.filter.category) != 0 &&
                              (a.filter.category & b.filter.mask) != 0;
            if (!meet || a.members.empty() || b.members.empty()) continue;
            // The smaller tree's parts search the larger tree.
            const bool fromA = a.members.size() <= b.members.size();
            const ShapeTree& searching = fromA ? a : b;
            const ShapeTree& searched = fromA ? b : a;
            for (uint32_t part : searching.members)
                finder.Search(searched, part, i == j);
        }
    }
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
}

void PhysicsWorld::Integrate(float dt) {
    // Box2D's solver for a body that nothing pushes, step for step in the same arithmetic:
    // no gravity or force is added (which still turns a velocity of -0 into +0), the move is
    // clamped, the centre advances.
    const float h = dt;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        // The slots are read in order, their parts are not: ask a few slots ahead for the part,
        // so it has arrived when its box moves.
        if (i + kIntegrateAhead < m_slots.size()) {
            const Slot& ahead = m_slots[i + kIntegrateAhead];
            if (ahead.live && ahead.dynamic && ahead.firstPart < m_parts.size()) {
                const char* part = reinterpret_cast<const char*>(&m_parts[ahead.firstPart]);
                __builtin_prefetch(part);
                __builtin_prefetch(part + sizeof(Part) - 1);
            }
        }
        Slot& slot = m_slots[i];
        if (!slot.live || !slot.dynamic || !slot.enabled) continue;
        b2Vec2 v(slot.velocity.x + 0.0f, slot.velocity.y + 0.0f);
        const b2Vec2 translation = h * v;
        if (b2Dot(translation, translation) > kMaxTranslation * kMaxTranslation) {
            const float ratio = kMaxTranslation / translation.Length();
            v *= ratio;
        }
        const Vec2 from = slot.position;
        slot.centre = {slot.centre.x + h * v.x, slot.centre.y + h * v.y};
        slot.velocity = FromB2(v);
        slot.position = slot.centre;
        if (!(slot.position == from)) Refit(slot, slot.position - from);
    }
}

void PhysicsWorld::CollectBegan(std::vector<BodyPair>& pairs) {
    for (BodyPair& pair : pairs)
        if (m_slots[pair.slotB].owner < m_slots[pair.slotA].owner)
            std::swap(pair.slotA, pair.slotB);
    // Sorting by owner makes the order one the game can rely on, whatever the order of the
    // slots and the trees.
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
        if (m_beganSlots[i].slotA == slot || m_beganSlots[i].slotB == slot) continue;
        m_began[kept] = m_began[i];
        m_beganSlots[kept] = m_beganSlots[i];
        ++kept;
    }
    m_began.resize(kept);
    m_beganSlots.resize(kept);
}

namespace {

// Gathers the parts whose fat boxes hold a point, for QueryPoint.
struct PointQuery {
    const b2DynamicTree* tree = nullptr;
    std::vector<uint32_t> parts;
    bool QueryCallback(int32 proxy) {
        parts.push_back(
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))));
        return true;
    }
};

} // namespace

std::vector<uint64_t> PhysicsWorld::QueryPoint(Vec2 point) const {
    if (!Finite(point)) return {};
    const b2Vec2 p = ToB2(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
    std::vector<uint64_t> owners;
    for (const auto& tree : m_trees) {
        PointQuery query;
        query.tree = &tree->tree;
        tree->tree.Query(&query, box);
        for (uint32_t index : query.parts) {
            const Part& part = m_parts[index];
            const Slot& slot = m_slots[part.body];
            if (part.shape->TestPoint(TransformAt(slot.position), p)) owners.push_back(slot.owner);
        }
    }
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    return owners;
}

} // namespace engine
