#include "engine/core/WorldSystems.h"
#include "engine/core/Entity.h"

#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"
#include "engine/core/Body.h"
#include "engine/core/Collider.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {

// How many bodies ahead the physics step asks for an entity's memory.
constexpr size_t kStepAhead = 8;
// A step over fewer bodies than this asks for nothing ahead: a level's few dozen stay in the
// cache from one step to the next.
constexpr size_t kStepAheadFrom = 256;

} // namespace

WorldSystems::WorldSystems(World& world)
    : world_(world), audio_(AudioDevice::Silent()), physics_(std::make_unique<PhysicsWorld>()) {}

WorldSystems::~WorldSystems() = default;

void WorldSystems::SetAudio(std::unique_ptr<AudioDevice> audio) {
    audio_ = audio ? std::move(audio) : AudioDevice::Silent();
}

std::optional<size_t> WorldSystems::EntryOf(EntityId entity) const {
    if (entity.generation == 0 || entity.index >= bodyIndex_.size() ||
        bodyIndex_[entity.index].generation != entity.generation) {
        return std::nullopt;
    }
    return bodyIndex_[entity.index].entry;
}

void WorldSystems::SetEntry(EntityId entity, size_t entry) {
    if (entity.index >= bodyIndex_.size()) {
        bodyIndex_.resize(size_t(entity.index) + 1);
        moved_.resize(bodyIndex_.size());
    }
    bodyIndex_[entity.index] = {entity.generation, static_cast<uint32_t>(entry)};
}

BodyId WorldSystems::BodyOf(EntityId entity) const {
    const std::optional<size_t> entry = EntryOf(entity);
    return entry ? bodies_[*entry].body : BodyId{};
}

void WorldSystems::BuildShapes(Entity& entity, BodyEntry& entry) {
    physics_->ClearShapes(entry.body);
    for (const auto& component : entity.Components()) {
        if (auto* collider = dynamic_cast<Collider*>(component.get())) {
            if (collider->enabled) {
                std::optional<ShapeFilter> filter = layers_.FilterOf(collider->layer);
                if (!filter) {
                    if (std::find(unknownLayers_.begin(), unknownLayers_.end(), collider->layer) ==
                        unknownLayers_.end()) {
                        unknownLayers_.push_back(collider->layer);
                        Log::Warning("No collision layer \"" + collider->layer + "\" in scene \"" +
                                     world_.SceneName() + "\"; " + entity.name +
                                     " meets every layer");
                    }
                    filter = ShapeFilter{};
                }
                collider->AddShapes(*physics_, entry.body, entry.scale, *filter);
            }
        }
    }
}

void WorldSystems::SetCollisionLayers(CollisionLayers layers) {
    if (layers == layers_) {
        return;
    }
    layers_ = std::move(layers);
    unknownLayers_.clear();
    for (BodyEntry& entry : bodies_) {
        if (Entity* e = world_.Find(entry.entity)) {
            BuildShapes(*e, entry);
        }
    }
}

void WorldSystems::AttachPhysics(Entity& entity) {
    const uint64_t key = entity.id().Packed();
    const Body* body = entity.Get<Body>();
    if (const std::optional<size_t> found = EntryOf(entity.id())) {
        BodyEntry& entry = bodies_[*found];
        if (entry.dynamic == (body && body->IsDynamic())) {
            // Another collider joined an entity that already has its body.
            BuildShapes(entity, entry);
            return;
        }
        // A Body joined colliders that had a static body of their own: it is made anew.
        DetachPhysics(entity);
    }
    const Placement placement = entity.WorldPlacement();
    BodyEntry entry;
    entry.entity = entity.id();
    entry.dynamic = body && body->IsDynamic();
    entry.root = entity.Parent() == nullptr;
    entry.position = placement.position.XY();
    entry.scale = placement.scale;
    entry.body = physics_->CreateBody(key, entry.dynamic ? BodyKind::Dynamic : BodyKind::Static,
                                      entry.position);
    BuildShapes(entity, entry);
    SetEntry(entity.id(), bodies_.size());
    bodies_.push_back(entry);
}

void WorldSystems::DetachPhysics(Entity& entity) {
    const std::optional<size_t> found = EntryOf(entity.id());
    if (!found) {
        return;
    }
    const size_t index = *found;
    physics_->DestroyBody(bodies_[index].body);
    bodyIndex_[entity.id().index] = {};
    if (index + 1 != bodies_.size()) {
        bodies_[index] = bodies_.back();
        SetEntry(bodies_[index].entity, index);
    }
    bodies_.pop_back();
}

void WorldSystems::SetPhysicsEnabled(Entity& entity, bool enabled) {
    const BodyId body = BodyOf(entity.id());
    if (!(body == BodyId{})) {
        physics_->SetEnabled(body, enabled);
    }
}

std::vector<Entity*> WorldSystems::QueryPoint(Vec2 point) const {
    std::vector<Entity*> found;
    for (uint64_t owner : physics_->QueryPoint(point)) {
        Entity* e = world_.Find(EntityId::Unpack(owner));
        if (e && !e->DestroyPending() && e->ActiveInScene()) {
            found.push_back(e);
        }
    }
    return found;
}

void WorldSystems::PhysicsStep(float dt, std::vector<std::pair<EntityId, EntityId>>& began) {
    began.clear();
    // Entities moved by code since the last step move their bodies (a teleport). An entity at
    // the top of its tree stands where its body does unless it moved, so only the ones that
    // moved and the ones below others are visited.
    const auto visited = [this](const BodyEntry& entry) {
        return !entry.root || moved_[entry.entity.index];
    };
    const bool askAhead = bodies_.size() >= kStepAheadFrom;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        // The entities lie scattered over memory: ask a few ahead for the next one's head.
        if (askAhead && i + kStepAhead < bodies_.size() && visited(bodies_[i + kStepAhead])) {
            world_.Prefetch(bodies_[i + kStepAhead].entity);
        }
        BodyEntry& entry = bodies_[i];
        if (!visited(entry)) {
            continue;
        }
        Entity* e = world_.Find(entry.entity);
        if (!e) {
            continue;
        }
        entry.root = e->Parent() == nullptr;
        const Placement placement = e->WorldPlacement();
        const Vec2 position = placement.position.XY();
        if (!(position == entry.position)) {
            entry.position = position;
            physics_->SetPosition(entry.body, position);
        }
        if (!(placement.scale == entry.scale)) {
            entry.scale = placement.scale;
            BuildShapes(*e, entry);
        }
    }
    physics_->Step(dt);
    // Moving bodies hand their new positions back to their entities, asking ahead for the
    // bodies and entities as the first loop does.
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (askAhead && i + kStepAhead < bodies_.size()) {
            const BodyEntry& ahead = bodies_[i + kStepAhead];
            physics_->Prefetch(ahead.body);
            if (const Entity* e = world_.Find(ahead.entity)) {
                __builtin_prefetch(e);
            }
        }
        BodyEntry& entry = bodies_[i];
        if (!entry.dynamic) {
            continue;
        }
        const Vec2 position = physics_->Position(entry.body);
        if (position == entry.position) {
            continue;
        }
        entry.position = position;
        if (Entity* e = world_.Find(entry.entity)) {
            e->SetPosition({position.x, position.y, e->Position().z});
        }
    }
    // The moves above are the bodies' own; what moves from here on waits for the next step.
    std::fill(moved_.begin(), moved_.end(), 0);
    for (const ContactBegin& contact : physics_->BeganContacts()) {
        began.emplace_back(EntityId::Unpack(contact.ownerA), EntityId::Unpack(contact.ownerB));
    }
}

} // namespace engine
