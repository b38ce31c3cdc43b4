#include "engine/core/EdgeCollider.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

#include <algorithm>
#include <cmath>

namespace engine {

void EdgeCollider::AddShapes(PhysicsWorld& physics, BodyId body, Vec2 scale,
                             ShapeFilter filter) const {
    if (points.empty()) {
        return; // no line yet: code sets it later
    }
    std::vector<Vec2> scaled;
    for (Vec2 p : points) {
        scaled.push_back({p.x * scale.x, p.y * scale.y});
    }
    physics.AddEdgeChain(body, scaled, loop, filter);
}

void EdgeCollider::SetPoints(std::vector<Vec2> newPoints, bool closed) {
    points = std::move(newPoints);
    loop = closed;
    WorldSystems& systems = world().systems();
    // Only a collider whose body already exists is rebuilt; one not yet attached is built with
    // these points when its entity joins the scene.
    if (!(systems.BodyOf(entityId()) == BodyId{})) {
        systems.AttachPhysics(entity());
    }
}

} // namespace engine
