#include "engine/core/ComponentRef.h"

#include "engine/core/World.h"

namespace engine {

Component* ComponentRefBase::GetComponent() const {
    World* world = World::CurrentOrNull();
    Entity* entity = world ? world->Find(entity_) : nullptr;
    return entity ? entity->FindComponent(serial_) : nullptr;
}

void ComponentRefBase::SetComponent(const Component* component) {
    if (!component) {
        Reset();
        return;
    }
    entity_ = component->entityId();
    serial_ = component->serial();
}

} // namespace engine
