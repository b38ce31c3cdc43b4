/*
 * Maps between screen pixels and world units for a view centred on the camera's entity. The
 * conversions share one view size: height is twice orthographicSize, and width is that times
 * Aspect().
 */
#include "engine/core/Camera.h"
#include "engine/core/Entity.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

namespace engine {

Camera* Camera::Main(const World& world) {
    return world.FindByType<Camera>();
}

float Camera::Aspect() const {
    // Zero or less means no aspect is forced.
    if (forcedAspect_ > 0) {
        return forcedAspect_;
    }
    const auto& systems = world().systems();
    // A screen with no height yet would divide by zero, so 16:9 stands in.
    return systems.screenHeight > 0
               ? static_cast<float>(systems.screenWidth) / static_cast<float>(systems.screenHeight)
               : 16.0f / 9.0f;
}

Vec2 Camera::PixelsPerUnit() const {
    const auto& systems = world().systems();
    const float height = 2 * orthographicSize;
    const float width = height * Aspect();
    // Pixels divided by units: 1920 by 1080 at orthographicSize 5 shows 10 units of height, so 108
    // both ways. A forced aspect makes the two differ.
    return {width > 0 ? static_cast<float>(systems.screenWidth) / width : 1,
            height > 0 ? static_cast<float>(systems.screenHeight) / height : 1};
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    const auto& systems = world().systems();
    const Vec2 centre = entity().Position().XY();
    const float height = 2 * orthographicSize;
    const float width = height * Aspect();
    const float w = systems.screenWidth > 0 ? static_cast<float>(systems.screenWidth) : 1;
    const float h = systems.screenHeight > 0 ? static_cast<float>(systems.screenHeight) : 1;
    // Screen y grows downwards and world y upwards, hence the minus. On that same screen with the
    // centre at the origin, pixel (960, 0) gives (0, 5).
    return {centre.x + (screen.x / w - 0.5f) * width, centre.y - (screen.y / h - 0.5f) * height};
}

Vec2 Camera::WorldToScreen(Vec2 point) const {
    const auto& systems = world().systems();
    const Vec2 centre = entity().Position().XY();
    const float height = 2 * orthographicSize;
    const float width = height * Aspect();
    const float w = static_cast<float>(systems.screenWidth);
    const float h = static_cast<float>(systems.screenHeight);
    // The inverse of ScreenToWorld; a view of no size gives 0 instead of dividing by it.
    return {width > 0 ? ((point.x - centre.x) / width + 0.5f) * w : 0,
            height > 0 ? (0.5f - (point.y - centre.y) / height) * h : 0};
}

} // namespace engine
