#pragma once
// The engine services that components reach through their world: the physics world, input,
// audio output, the camera and drawing surfaces, stored settings and the service clients. The
// world owns one set; the launcher and tests choose the backends.

#include "engine/core/EntityId.h"
#include "engine/platform/Input.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class AudioDevice;
class World;

class WorldSystems {
public:
    explicit WorldSystems(World& world);
    ~WorldSystems();

    // The screen (window or headless surface) in pixels.
    int screenWidth = 1920;
    int screenHeight = 1080;

    // Touches, pointer, keys and focus, fed by the backend before each frame.
    Input& input() { return input_; }

    // The sound output: silent until the launcher opens the mixer.
    AudioDevice& audio() { return *audio_; }
    void SetAudio(std::unique_ptr<AudioDevice> audio);

    // Names of the sounds played since the state line last took them.
    std::vector<std::string> soundsPlayed;

    // One physics step; the pairs of entities whose colliders began to touch in it.
    void PhysicsStep(float dt, std::vector<std::pair<EntityId, EntityId>>& began);

private:
    World& world_;
    Input input_;
    std::unique_ptr<AudioDevice> audio_;
};

} // namespace engine
