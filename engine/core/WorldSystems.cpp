#include "engine/core/WorldSystems.h"

namespace engine {

WorldSystems::WorldSystems(World& world) : world_(world) {}
WorldSystems::~WorldSystems() = default;

void WorldSystems::PhysicsStep(float, std::vector<std::pair<EntityId, EntityId>>& began) {
    began.clear();
    (void)world_;
}

} // namespace engine
