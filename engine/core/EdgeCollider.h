#pragma once
// An edge chain collider: a line through `points` (in the entity's own frame), closed when
// `loop` is set. It reports shapes that cross it. Code that moves the line later goes through
// SetPoints, which rebuilds the body's shapes.

#include "engine/core/Collider.h"

#include <vector>

namespace engine {

class EdgeCollider : public Collider {
    CHROMA_COMPONENT(EdgeCollider)
public:
    std::vector<Vec2> points;
    bool loop = false;
    void Fields(FieldVisitor& v) override {
        v("points", points);
        v("loop", loop);
        v("layer", layer);
    }
    void AddShapes(PhysicsWorld& physics, BodyId body, Vec2 scale,
                   ShapeFilter filter) const override;
    void SetPoints(std::vector<Vec2> newPoints, bool closed);
};

} // namespace engine
