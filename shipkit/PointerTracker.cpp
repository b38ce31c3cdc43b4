/*
 * Converts the pointer's screen position through the main camera each tick and lets
 * Tools::TraceTarget set the entity's rotation.
 */
#include "shipkit/PointerTracker.h"

#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "shipkit/Tools.h"

CHROMA_REGISTER(PointerTracker)

void PointerTracker::Tick(float) {
    const engine::Camera* camera = engine::Camera::Main(world());
    // Without a main camera the turret keeps its last rotation.
    if (!camera) {
        return;
    }
    const engine::ScreenPoint screen = world().systems().input().PointerPosition();
    const engine::Vec2 target = camera->ScreenToWorld({screen.x, screen.y});
    Tools::TraceTarget(&entity(), {target.x, target.y, 0}, deltaAngle);
}
