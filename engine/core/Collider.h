#pragma once
// The shapes of an entity's body: a circle, a box, a convex polygon or an edge chain, in the
// entity's own frame and scaled with it. An entity with colliders and no Body gets a static
// body of its own. A collider belongs to a collision layer of the scene (`layer`); it only
// meets colliders of the layers its own meets, and one with no layer meets every layer.

#include "engine/base/Vec2.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

#include <string>

namespace engine {

class Collider : public Component {
public:
    std::string layer;

    // Adds this collider's shapes to a body, scaled by the entity's world scale, in the layer
    // the filter gives.
    virtual void AddShapes(PhysicsWorld& physics, BodyId body, Vec2 scale,
                           ShapeFilter filter) const = 0;

protected:
    void Attached() override;
    void Detached() override;
    void ActiveChanged(bool active) override;
};

} // namespace engine
