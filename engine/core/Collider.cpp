/*
 * Passes a collider's life cycle on to the physics systems by entity. Body makes the same calls,
 * so one entity may attach repeatedly.
 */
#include "engine/core/Collider.h"

#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

namespace engine {

void Collider::Attached() {
    world().systems().AttachPhysics(entity());
}

void Collider::Detached() {
    world().systems().DetachPhysics(entity());
}

void Collider::ActiveChanged(bool active) {
    world().systems().SetPhysicsEnabled(entity(), active);
}

} // namespace engine
