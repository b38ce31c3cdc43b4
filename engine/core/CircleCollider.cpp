/*
 * The larger scale sizes the circle, which stays round: radius 0.5 at scale (2, -3) becomes 1.5.
 * The offset scales per axis, sign included.
 */
#include "engine/core/CircleCollider.h"

#include "engine/core/ClassRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider::AddShapes(PhysicsWorld& physics, BodyId body, Vec2 scale,
                               ShapeFilter filter) const {
    const float s = std::max(std::abs(scale.x), std::abs(scale.y));
    physics.AddCircle(body, radius * s, {offset.x * scale.x, offset.y * scale.y}, filter);
}

} // namespace engine
