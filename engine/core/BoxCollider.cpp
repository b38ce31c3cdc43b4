/*
 * Hands physics half extents: width 2 at x scale -3 gives 3. The offset keeps the sign, so a
 * negative scale mirrors it.
 */
#include "engine/core/BoxCollider.h"

#include "engine/core/ClassRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void BoxCollider::AddShapes(PhysicsWorld& physics, BodyId body, Vec2 scale,
                            ShapeFilter filter) const {
    physics.AddBox(body, size.x * std::abs(scale.x) / 2, size.y * std::abs(scale.y) / 2,
                   {offset.x * scale.x, offset.y * scale.y}, angle, filter);
}

} // namespace engine
