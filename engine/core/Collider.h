#pragma once
// The shapes of an entity's body: a circle, a box, a convex polygon or an edge chain, in the
// entity's own frame and scaled with it. An entity with colliders and no Body gets a static
// body of its own.

#include "engine/base/Vec2.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider : public Component {
public:
    // Adds this collider's shapes to a body, scaled by the entity's world scale.
    virtual void AddShapes(PhysicsWorld& physics, BodyId body, Vec2 scale) const = 0;

protected:
    void Attached() override;
    void Detached() override;
    void ActiveChanged(bool active) override;
};

} // namespace engine
