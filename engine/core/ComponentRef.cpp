#include "engine/core/ComponentRef.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace engine {

Component* ComponentRefBase::GetComponent() const {
    World* world = World::CurrentOrNull();
    // The serial tells this world's component from an earlier world's, whose entity's slot may
    // hold an entity of this world now.
    if (!component_ || !world || !world->MadeHere(serial_) || !world->Find(entity_)) {
        return nullptr;
    }
    return component_;
}

Component* ComponentRefBase::FirstOn(const Entity& entity, Component* (*cast)(Component*)) {
    for (const auto& component : entity.Components()) {
        if (Component* found = cast(component.get())) {
            return found;
        }
    }
    return nullptr;
}

void ComponentRefBase::SetComponent(const Component* component) {
    if (!component) {
        Reset();
        return;
    }
    entity_ = component->entityId();
    serial_ = component->serial();
    component_ = const_cast<Component*>(component);
}

} // namespace engine
