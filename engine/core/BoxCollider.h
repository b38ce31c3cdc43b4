#pragma once
// A box collider: `size` wide and high (times the entity's world scale) round `offset`, turned
// by `angle` degrees.

#include "engine/core/Collider.h"

#include <vector>

namespace engine {

class BoxCollider : public Collider {
    CHROMA_COMPONENT(BoxCollider)
public:
    Vec2 size{1, 1};
    Vec2 offset;
    float angle = 0;
    void Fields(FieldVisitor& v) override {
        v("size", size);
        v("offset", offset);
        v("angle", angle);
        v("layer", layer);
    }
    void AddShapes(PhysicsWorld& physics, BodyId body, Vec2 scale,
                   ShapeFilter filter) const override;
};

} // namespace engine
