/*
 * Ties an entity's velocity to its physics body. While a body exists, the physics world holds the
 * current value; otherwise velocity_ does.
 */
#include "engine/core/Body.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

namespace engine {

void Body::Attached() {
    world().systems().AttachPhysics(entity());
    // Scene data or a copy fills velocity_ before there is a body, so it is handed over here.
    SetVelocity(velocity_);
}

void Body::Detached() {
    // Read back before detaching, while the body can still be asked.
    velocity_ = Velocity();
    world().systems().DetachPhysics(entity());
}

void Body::ActiveChanged(bool active) {
    world().systems().SetPhysicsEnabled(entity(), active);
}

void Body::PrefetchStep() const {
    world().systems().physics().Prefetch(body_);
}

BodyId Body::CurrentBody() const {
    WorldSystems& systems = world().systems();
    // A stale or copied id fails the owner test and is looked up again.
    if (systems.physics().Owner(body_) != entityId().Packed()) {
        body_ = systems.BodyOf(entityId());
    }
    return body_;
}

Vec2 Body::Velocity() const {
    const BodyId body = CurrentBody();
    return body == BodyId{} ? velocity_ : world().systems().physics().Velocity(body);
}

void Body::SetVelocity(Vec2 velocity) {
    velocity_ = velocity;
    const BodyId body = CurrentBody();
    if (!(body == BodyId{})) {
        world().systems().physics().SetVelocity(body, velocity);
    }
}

} // namespace engine
