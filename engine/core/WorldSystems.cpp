#include "engine/core/WorldSystems.h"

#include "engine/audio/AudioDevice.h"

namespace engine {

WorldSystems::WorldSystems(World& world) : world_(world), audio_(AudioDevice::Silent()) {}

void WorldSystems::SetAudio(std::unique_ptr<AudioDevice> audio) {
    audio_ = audio ? std::move(audio) : AudioDevice::Silent();
}
WorldSystems::~WorldSystems() = default;

void WorldSystems::PhysicsStep(float, std::vector<std::pair<EntityId, EntityId>>& began) {
    began.clear();
    (void)world_;
}

} // namespace engine
