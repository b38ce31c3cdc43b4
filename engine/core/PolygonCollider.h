#pragma once
// A convex polygon collider through `points` (at most eight), in the entity's frame.

#include "engine/core/Collider.h"

#include <vector>

namespace engine {

class PolygonCollider : public Collider {
    CHROMA_COMPONENT(PolygonCollider)
public:
    std::vector<Vec2> points;
    void Fields(FieldVisitor& v) override {
        v("points", points);
        v("layer", layer);
    }
    void AddShapes(PhysicsWorld& physics, BodyId body, Vec2 scale,
                   ShapeFilter filter) const override;
};

} // namespace engine
