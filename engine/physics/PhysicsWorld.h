#pragma once
// The 2D physics of a scene, on Box2D's shapes, overlap test and dynamic tree. Every body belongs
// to an owner, a 64-bit id the caller chooses (the engine uses its entity ids); the physics world
// knows nothing else about entities.
//
// The world has no gravity, bodies never turn, and every shape is a trigger area: bodies pass
// through each other and only report that they began to overlap. Moving things are dynamic bodies
// and walls are static; two shapes are only paired when one of them is on a dynamic body, so two
// walls never report a contact with each other.
//
// Because nothing is ever pushed, there is no solver: a step tests which shapes overlap where the
// bodies stand, then moves each dynamic body by its velocity (at most 2 units a step, as Box2D's
// own solver clamps it). Shapes live in one dynamic tree per collision filter, and a tree is only
// searched for the filters that meet it, so a crowd of shapes that never meet each other costs
// nothing for the pairs among them: the cost of a step grows with the bodies and the contacts,
// not with how many shapes of one layer overlap.
//
// Contacts are read after the step through BeganContacts(); nothing here calls back into game
// code. Every function may be called at any time outside Step(). A body id stays valid until its
// body is destroyed; after that every call with it does nothing and the getters answer with empty
// values, so a stale id never reaches a freed shape.

#include "engine/physics/BodyPair.h"
#include "engine/physics/Vec2.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class b2Shape;

namespace engine {

enum class BodyKind { Static, Dynamic };

// A handle to a body: the slot it lives in and the slot's generation at creation. The
// generation moves on when the body is destroyed, so an old handle to a reused slot reads empty.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a body: a default BodyId is empty

    friend constexpr bool operator==(BodyId, BodyId) = default;
};

// Two owners whose shapes began to overlap; ownerA <= ownerB.
struct ContactBegin {
    uint64_t ownerA;
    uint64_t ownerB;

    friend constexpr bool operator==(ContactBegin, ContactBegin) = default;
};

// Which shapes a shape meets, as Box2D's category and mask bits: two shapes meet when each
// one's mask holds the other's category. The default meets every shape.
struct ShapeFilter {
    uint16_t category = 0xFFFF;
    uint16_t mask = 0xFFFF;

    friend constexpr bool operator==(ShapeFilter, ShapeFilter) = default;
};

class PhysicsWorld {
public:
    // A polygon collider has at most this many corners (Box2D's own limit).
    static constexpr size_t kMaxPolygonPoints = 8;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // A new body with no shapes yet, at rest. A position that is not finite is logged and
    // replaced by the origin.
    BodyId CreateBody(uint64_t owner, BodyKind kind, Vec2 position);
    // Removes the body and its shapes, and drops it from the contacts of the last step so a
    // destroyed body is never reported. Destroying an empty or stale id does nothing.
    void DestroyBody(BodyId id);
    bool Contains(BodyId id) const;
    // The owner given at creation, or 0 for an empty or stale id.
    uint64_t Owner(BodyId id) const;

    // Shapes, in the body's own frame. Bad sizes or points (zero, negative, not finite, a
    // polygon that is not convex or has more than kMaxPolygonPoints corners, an edge chain with
    // points on top of each other) are logged and the shape is not added.
    // Shapes that do not meet (see ShapeFilter) never make a contact, not even a silent one.
    void AddCircle(BodyId id, float radius, Vec2 offset = {}, ShapeFilter filter = {});
    void AddBox(BodyId id, float halfWidth, float halfHeight, Vec2 offset = {},
                float angleDegrees = 0, ShapeFilter filter = {});
    void AddPolygon(BodyId id, std::span<const Vec2> points, ShapeFilter filter = {});
    // A line through the points (at least two), closed back to the first one when loop is set
    // (then at least three). It reports contacts where a shape crosses the line.
    void AddEdgeChain(BodyId id, std::span<const Vec2> points, bool loop, ShapeFilter filter = {});
    // Removes every shape of the body, so colliders can be rebuilt at a new scale. A pair that
    // was touching and still touches through the rebuilt shapes at the next step does not count
    // as a new contact.
    void ClearShapes(BodyId id);

    // A disabled body takes part in no contact and no query; it keeps its shapes. Disabling also
    // drops the body from the contacts of the last step. Enabling it again while it overlaps
    // something reports that contact anew at the next step.
    void SetEnabled(BodyId id, bool enabled);
    bool IsEnabled(BodyId id) const;

    // Moves the body at once (a teleport). A contact this makes begins at the next step. A value
    // that is not finite is logged and ignored.
    void SetPosition(BodyId id, Vec2 position);
    Vec2 Position(BodyId id) const;
    // Asks for the body's memory ahead of a visit (does nothing for an id out of range).
    void Prefetch(BodyId id) const;
    // Velocity in units per second; a static body ignores it and reads as zero.
    void SetVelocity(BodyId id, Vec2 velocity);
    Vec2 Velocity(BodyId id) const;

    // One fixed step of dt seconds: moves the dynamic bodies and gathers the contacts that began.
    // A dt that is negative or not finite is logged and the step does nothing.
    void Step(float dt);

    // Pairs of owners whose shapes began to overlap during the last Step. Each pair appears once
    // per step even when several shapes of the two bodies touch, ordered by owner ids. The list
    // shrinks when a body is destroyed or disabled: copy it before calling code that may do so.
    const std::vector<ContactBegin>& BeganContacts() const { return m_began; }

    // The owners (once each, in ascending order) of the enabled bodies with a circle, box or
    // polygon that contains the point. Edge chains have no inside and are never found.
    std::vector<uint64_t> QueryPoint(Vec2 point) const;

    size_t BodyCount() const { return m_bodyCount; }

    // The generation a slot takes when its body is destroyed; it wraps past the largest value
    // to 1, because 0 marks an empty id.
    static constexpr uint32_t NextGeneration(uint32_t generation) {
        return generation == UINT32_MAX ? 1 : generation + 1;
    }

private:
    struct Slot;
    struct SlotShapes;
    struct Part;
    struct ShapeTree;
    class PairFinder;

    Slot* Find(BodyId id);
    const Slot* Find(BodyId id) const;
    SlotShapes& ShapesOf(const Slot& slot);
    void Attach(BodyId id, std::unique_ptr<b2Shape> shape, ShapeFilter filter);
    // The index of the tree of that filter, made when it is the first.
    uint32_t TreeFor(ShapeFilter filter);
    // Puts the body's parts into their trees, or takes them out.
    void Insert(Slot& slot);
    void Remove(Slot& slot);
    // The parts' boxes at the body's position; displacement is how far it moved in a step.
    void Refit(Slot& slot, Vec2 displacement);
    // Removes the last step's contacts that name the slot.
    void DropBegan(uint32_t slot);
    // The pairs of slots (smaller first) whose shapes overlap now, sorted.
    void FindTouching(std::vector<uint64_t>& touching);
    void Integrate(float dt);
    void CollectBegan(std::vector<BodyPair>& pairs);

    std::vector<Slot> m_slots;
    std::vector<SlotShapes> m_slotShapes; // entry for entry with m_slots
    uint32_t m_firstFree = UINT32_MAX;    // UINT32_MAX when no slot is free
    size_t m_bodyCount = 0;
    std::vector<Part> m_parts;
    std::vector<uint32_t> m_freeParts;
    uint64_t m_partSerial = 0;
    std::vector<std::unique_ptr<ShapeTree>> m_trees;

    std::vector<ContactBegin> m_began;
    std::vector<BodyPair> m_beganSlots; // the slots of m_began's pairs, entry for entry
    // The pairs of slots whose shapes overlapped at the last step, and the slots destroyed or
    // disabled since, whose pairs are taken out before the next step compares.
    std::vector<uint64_t> m_touching;
    std::vector<uint64_t> m_touchingNow;
    std::vector<uint32_t> m_dropped;
};

} // namespace engine
