#pragma once
// A circle collider: `radius` (times the larger of the entity's world scales) round `offset`.

#include "engine/core/Collider.h"

#include <vector>

namespace engine {

class CircleCollider : public Collider {
    CHROMA_COMPONENT(CircleCollider)
public:
    float radius = 0.5f;
    Vec2 offset;
    void Fields(FieldVisitor& v) override {
        v("radius", radius);
        v("offset", offset);
        v("layer", layer);
    }
    void AddShapes(PhysicsWorld& physics, BodyId body, Vec2 scale,
                   ShapeFilter filter) const override;
};

} // namespace engine
