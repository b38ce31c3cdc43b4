#pragma once
// A handle to an entity that reads empty once the entity is destroyed.

#include "engine/core/EntityId.h"

namespace engine {

class Entity;

class EntityRef {
public:
    EntityRef() = default;
    EntityRef(const Entity* entity);
    explicit EntityRef(EntityId id) : id_(id) {}

    // The entity, or nullptr when it is gone (or was never set).
    Entity* Get() const;
    Entity* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    EntityId id() const { return id_; }
    void Reset() { id_ = {}; }
    // Asks for the head of the entity named while it exists, to be read soon.
    void Prefetch() const;

    friend bool operator==(const EntityRef& a, const EntityRef& b) { return a.id_ == b.id_; }

private:
    EntityId id_;
};

} // namespace engine
