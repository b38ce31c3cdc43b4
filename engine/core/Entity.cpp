/*
 * Keeps an entity's place in the tree, its transform, its active state and its component lists in
 * step, and reports changes to the world. Only local placements are stored; world values are
 * worked out on request by walking up the parents. Parents and children are held as ids and
 * resolved through World::Find. The count of UI elements is carried up the ancestors whenever a
 * UiRect is added or a subtree moves.
 */
#include "engine/core/Entity.h"

#include "engine/core/Behaviour.h"
#include "engine/core/UiRect.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

Vec2 Rotate(Vec2 p, float degrees) {
    if (degrees == 0) {
        return p;
    }
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Scales first, then rotates, then offsets; z is only added. A parent at (10, 0) turned 90 degrees
// with scale 2 takes local (1, 0) to (2, 0), then (0, 2), then (10, 2).
Placement Compose(const Placement& parent, const Placement& local) {
    Placement world;
    const Vec2 scaled{local.position.x * parent.scale.x, local.position.y * parent.scale.y};
    const Vec2 moved = Rotate(scaled, parent.rotation) + parent.position.XY();
    world.position = {moved.x, moved.y, parent.position.z + local.position.z};
    world.rotation = parent.rotation + local.rotation;
    world.scale = {parent.scale.x * local.scale.x, parent.scale.y * local.scale.y};
    return world;
}

// An axis scaled to zero has no inverse, so it maps to 0 rather than to infinity or NaN.
float SafeDivide(float value, float by) {
    return by == 0 ? 0 : value / by;
}

} // namespace

void Entity::SetActive(bool active) {
    if (active_ == active) {
        return;
    }
    // Read before the flag changes. Under an inactive parent both readings are false, so the world
    // hears of no activity change.
    const bool before = ActiveInScene();
    active_ = active;
    if (HoldsUi()) {
        world_->UiTreeChanged();
    }
    const bool after = ActiveInScene();
    if (before != after) {
        world_->ActivityChanged(*this, after);
    }
}

bool Entity::ActiveInScene() const {
    if (template_) {
        return false;
    }
    for (const Entity* e = this; e; e = e->Parent()) {
        if (!e->active_) {
            return false;
        }
    }
    return true;
}

void Entity::Moved() {
    world_->systems().NoteMoved(id_);
}

void Entity::SetLocalPosition(Vec3 position) {
    const bool moved = !(position == local_.position);
    local_.position = position;
    if (moved) {
        Moved();
    }
}
void Entity::SetLocalRotation(float degrees) {
    const bool moved = degrees != local_.rotation;
    local_.rotation = degrees;
    if (moved) {
        Moved();
    }
}
void Entity::SetLocalScale(Vec2 scale) {
    const bool moved = !(scale == local_.scale);
    local_.scale = scale;
    if (moved) {
        Moved();
    }
}

// Starts from the entity's own placement and wraps each ancestor's around it, nearest first. The
// order matters because Compose is not symmetric.
Placement Entity::WorldPlacement() const {
    Placement placement = local_;
    for (const Entity* p = Parent(); p; p = p->Parent()) {
        placement = Compose(p->local_, placement);
    }
    return placement;
}

Vec3 Entity::Position() const {
    return WorldPlacement().position;
}
float Entity::Rotation() const {
    return WorldPlacement().rotation;
}
Vec2 Entity::WorldScale() const {
    return WorldPlacement().scale;
}

void Entity::SetPosition(Vec3 position) {
    const Entity* parent = Parent();
    if (!parent) {
        SetLocalPosition(position);
        return;
    }
    // Undoes Compose in reverse: subtract the offset, rotate back, divide by the scale. With the
    // parent at (10, 0), 90 degrees and scale 2, world (10, 2) becomes (0, 2), then (2, 0), then
    // local (1, 0).
    const Placement frame = parent->WorldPlacement();
    const Vec2 unrotated = Rotate(position.XY() - frame.position.XY(), -frame.rotation);
    SetLocalPosition({SafeDivide(unrotated.x, frame.scale.x),
                      SafeDivide(unrotated.y, frame.scale.y), position.z - frame.position.z});
}

void Entity::SetRotation(float degrees) {
    const Entity* parent = Parent();
    SetLocalRotation(parent ? degrees - parent->Rotation() : degrees);
}

Vec2 Entity::LocalToWorld(Vec2 point) const {
    Placement local;
    local.position = {point.x, point.y, 0};
    return Compose(WorldPlacement(), local).position.XY();
}

Vec2 Entity::WorldToLocal(Vec2 point) const {
    const Placement frame = WorldPlacement();
    const Vec2 unrotated = Rotate(point - frame.position.XY(), -frame.rotation);
    return {SafeDivide(unrotated.x, frame.scale.x), SafeDivide(unrotated.y, frame.scale.y)};
}

Entity* Entity::Parent() const {
    return parent_.Empty() ? nullptr : world_->Find(parent_);
}

void Entity::SetParent(Entity* parent, bool keepWorld) {
    if (parent == Parent() || parent == this) {
        return;
    }
    // A null parent skips this walk, which is how an entity becomes a root.
    for (Entity* p = parent; p; p = p->Parent()) {
        if (p == this) {
            return; // would make a cycle
        }
    }
    // Both are taken while the old parent still applies, since they depend on the ancestors.
    const Placement before = WorldPlacement();
    const bool wasActive = ActiveInScene();
    if (Entity* old = Parent()) {
        std::erase(old->children_, id_);
        // Widened before negating, because negating the unsigned count would wrap.
        old->CountUiBelow(-int64_t(uiBelow_));
    }
    parent_ = parent ? parent->id_ : EntityId{};
    // Reported here because the local values may end up unchanged, or be left alone without
    // keepWorld, although the world placement differs.
    Moved();
    if (parent) {
        parent->children_.push_back(id_);
        parent->CountUiBelow(uiBelow_);
    }
    if (keepWorld) {
        SetPosition(before.position);
        SetRotation(before.rotation);
    }
    const bool isActive = ActiveInScene();
    if (wasActive != isActive) {
        world_->ActivityChanged(*this, isActive);
    }
}

// The walk includes this entity itself, so a caller passes the parent when only the ancestors are
// to change.
void Entity::CountUiBelow(int64_t change) {
    if (change == 0) {
        return;
    }
    world_->UiTreeChanged();
    for (Entity* e = this; e; e = e->Parent()) {
        e->uiBelow_ = static_cast<uint32_t>(int64_t(e->uiBelow_) + change);
    }
}

Entity* Entity::LiveChild(EntityId child) const {
    return world_->Find(child);
}

// All direct children are compared before any is searched deeper, so a direct child wins over a
// grandchild under an earlier sibling.
Entity* Entity::FindChild(const std::string& childName) const {
    for (EntityId child : children_) {
        if (Entity* e = world_->Find(child)) {
            if (e->name == childName) {
                return e;
            }
        }
    }
    for (EntityId child : children_) {
        if (Entity* e = world_->Find(child)) {
            if (Entity* found = e->FindChild(childName)) {
                return found;
            }
        }
    }
    return nullptr;
}

void Entity::TagChanged(const std::string& before) {
    world_->Retag(*this, before);
}

// The component must not be null. Components_ and entries_ grow together here, which keeps them
// matching entry for entry.
Component* Entity::Adopt(std::unique_ptr<Component> component, uint64_t serial) {
    Component* added = component.get();
    added->entity_ = this;
    added->serial_ = serial;
    components_.push_back(std::move(component));
    Behaviour* behaviour = added->AsBehaviour();
    if (behaviour) {
        if (behaviours_ == 0) {
            firstBehaviour_ = behaviour;
        }
        // Stops at 2, which stands for two or more, so the small counter can't overflow.
        behaviours_ = behaviours_ == 0 ? 1 : 2;
    }
    entries_.push_back({serial, added, behaviour});
    world_->LookupsChanged(serial_);
    if (dynamic_cast<UiRect*>(added)) {
        CountUiBelow(1);
    }
    return added;
}

Component* Entity::AddComponent(std::unique_ptr<Component> component) {
    Component* added = Adopt(std::move(component), world_->nextSerial_++);
    // An entity not yet attached just stores the component.
    if (attached_) {
        world_->Activate(*this);
    }
    return added;
}

Component* Entity::FindComponent(uint64_t serial) const {
    for (const ComponentEntry& entry : entries_) {
        if (entry.serial == serial) {
            return entry.component;
        }
    }
    return nullptr;
}

} // namespace engine
