/*
 * Reaches the world and id through the owning entity; unattached, entityId gives an empty id, but
 * world needs an entity.
 */
#include "engine/core/Component.h"

#include "engine/core/Entity.h"

namespace engine {

World& Component::world() const {
    return entity_->world();
}

EntityId Component::entityId() const {
    return entity_ ? entity_->id() : EntityId{};
}

} // namespace engine
