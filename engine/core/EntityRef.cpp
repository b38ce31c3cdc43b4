/*
 * Resolves the stored id through the current world at each call, so a handle reads null when there
 * is no world or Find finds nothing.
 */
#include "engine/core/EntityRef.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace engine {

EntityRef::EntityRef(const Entity* entity) : id_(entity ? entity->id() : EntityId{}) {}

Entity* EntityRef::Get() const {
    World* world = World::CurrentOrNull();
    return world ? world->Find(id_) : nullptr;
}

void EntityRef::Prefetch() const {
    if (World* world = World::CurrentOrNull()) {
        world->Prefetch(id_);
    }
}

} // namespace engine
