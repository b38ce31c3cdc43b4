/*
 * Scales a copy of the points per axis and adds it to the body as one polygon, leaving the stored
 * points unscaled.
 */
#include "engine/core/PolygonCollider.h"

#include "engine/core/ClassRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PolygonCollider::AddShapes(PhysicsWorld& physics, BodyId body, Vec2 scale,
                                ShapeFilter filter) const {
    std::vector<Vec2> scaled;
    for (Vec2 p : points) {
        scaled.push_back({p.x * scale.x, p.y * scale.y});
    }
    physics.AddPolygon(body, scaled, filter);
}

} // namespace engine
