#include "enemies/Instantiate.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(Instantiate)

void Instantiate::FirstTick() {
    random = engine::Random::Range(0, 3);
    engine::Entity& point = entity();
    if (static_cast<size_t>(random) < types.size() && !types[random].Empty()) {
        world().Spawn(types[random], point.Position(), point.Rotation());
    }
    // A spent spawn point inside a formation goes, so the formation's root can see itself
    // empty once its enemies are gone; a root or a point with children of its own stays.
    if (point.Parent() && point.Children().empty()) {
        world().Destroy(point);
    }
}
