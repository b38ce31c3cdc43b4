#pragma once
// The world's clocks. `time` is the game clock: it advances by the scaled frame time and stands
// still at time scale 0. The unscaled clock advances by the real (clamped) frame time.

#include <cstdint>

namespace engine {

struct Time {
    double time = 0;                      // game clock, seconds
    float deltaTime = 0;                  // this frame's scaled time
    double unscaledTime = 0;              // real seconds since the world started
    float unscaledDeltaTime = 0;          // this frame's real (clamped) time
    float timeScale = 1;                  // 0 stops every scaled timer and the fixed steps
    float fixedDeltaTime = 0.02f;         // fixed step length, a scene setting
    float maximumDeltaTime = 1.0f / 3.0f; // a longer stall is clamped to this
    uint64_t frameCount = 0;
};

} // namespace engine
