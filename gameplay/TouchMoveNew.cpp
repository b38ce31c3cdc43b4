/*
 * Clamps the position each fixed tick, then adds the first finger's world-space step since the
 * last recorded point. Began records that point and Moved advances it, so a drag needs them in
 * that order. Without a touch or a main camera, or once the run has ended, only the clamp happens.
 */
#include "gameplay/TouchMoveNew.h"

#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "gameplay/PlayArea.h"
#include "state/RunFlags.h"

#include <algorithm>

CHROMA_REGISTER(TouchMoveNew)

void TouchMoveNew::FixedTick(float) {
    engine::Entity& self = entity();
    const engine::Vec3 here = self.Position();
    // The drag holds the entity to x from -8 to 4, short of the right edge of the play area.
    self.SetPosition({std::clamp(here.x, PlayArea::kLeft, 4.0f),
                      std::clamp(here.y, PlayArea::kBottom, PlayArea::kTop), 0});

    const engine::Input& input = world().systems().input();
    if (RunFlags::GameEnded || input.FixedTouchCount() == 0) {
        return;
    }
    const engine::Camera* camera = engine::Camera::Main(world());
    if (!camera) {
        return;
    }
    const engine::Touch touch = input.FirstFixedTouch();
    const engine::Vec2 point = camera->ScreenToWorld({touch.position.x, touch.position.y});
    if (touch.phase == engine::TouchPhase::Began) {
        TouchStart = {point.x, point.y, 0};
    }
    if (touch.phase == engine::TouchPhase::Moved) {
        TouchMoved = {point.x, point.y, 0};
        TouchDiff = TouchMoved - TouchStart;
        self.SetPosition(self.Position() + TouchDiff);
        // Without this, a finger going 1, 1.5, 2 would add 0.5 and then 1 instead of 0.5 twice.
        TouchStart = TouchMoved;
    }
}
