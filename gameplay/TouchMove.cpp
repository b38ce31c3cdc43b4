/*
 * Steers a body by velocity: each fixed tick clamps the position, turns the first touch into an
 * offset from there and sets the velocity to that offset times a gain. Offset and gain persist
 * between ticks, so after the finger lifts the entity glides on along the last offset while the
 * gain decays. FirstTick has to find the body, or no velocity is set.
 */
#include "gameplay/TouchMove.h"

#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "gameplay/PlayArea.h"
#include "state/RunFlags.h"

#include <algorithm>

CHROMA_REGISTER(TouchMove)

namespace {
constexpr float kGain = 200;
constexpr float kDecay = 3.8f; // per second
// A finger above this steers only sideways.
constexpr float kVerticalBandTop = 2.46f;
} // namespace

void TouchMove::FirstTick() {
    rigbody = entity().Get<engine::Body>();
    moveSpeed = kGain;
}

void TouchMove::FixedTick(float dt) {
    engine::Entity& self = entity();
    const engine::Vec3 here = self.Position();
    const engine::Vec3 held{std::clamp(here.x, PlayArea::kLeft, PlayArea::kRight),
                            std::clamp(here.y, PlayArea::kBottom, PlayArea::kTop), 0};
    self.SetPosition(held);

    const engine::Input& input = world().systems().input();
    if (!RunFlags::GameEnded && input.FixedTouchCount() > 0) {
        moveSpeed = kGain;
        tou = 1;
        const engine::Touch touch = input.FirstFixedTouch();
        if (const engine::Camera* camera = engine::Camera::Main(world())) {
            const engine::Vec2 point = camera->ScreenToWorld({touch.position.x, touch.position.y});
            touchPosition = {point.x, point.y, 0};
            direction.z = 0;
            direction.x = std::clamp(point.x, PlayArea::kLeft, PlayArea::kRight) - held.x;
            if (point.y < PlayArea::kBottom) {
                direction.y = PlayArea::kBottom - held.y;
            } else if (point.y > kVerticalBandTop) {
                direction.y = 0;
            } else {
                direction.y = point.y - held.y;
            }
        }
        if (touch.phase == engine::TouchPhase::Ended ||
            touch.phase == engine::TouchPhase::Cancelled) {
            // direction keeps its last value, so a release starts the glide instead of stopping
            // the body.
            tou = 0;
        }
    }

    if (auto* body = rigbody.Get()) {
        // With dt 0.02 and an offset of 2 the speed is 2 * 200 * 0.02 = 8, and it falls as the
        // offset shrinks.
        body->SetVelocity(engine::Vec2{direction.x, direction.y} * (moveSpeed * dt));
    }
    if (tou != 0) {
        moveSpeed = kGain;
    } else if (moveSpeed > 0) {
        // At dt 0.02 a tick keeps 1 - 0.076 = 0.924 of the gain, so 200 becomes 184.8.
        moveSpeed -= moveSpeed * dt * kDecay;
    }
}
