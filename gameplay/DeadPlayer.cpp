/*
 * Sets the wreck drifting and draws its lifetime on the first tick, then counts down until the
 * burst. The body and the camera shaker are looked up once and kept as references; without either,
 * that step is skipped and the wreck still expires.
 */
#include "gameplay/DeadPlayer.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

#include <cmath>
#include <numbers>

CHROMA_REGISTER(DeadPlayer)

void DeadPlayer::FirstTick() {
    if (engine::Entity* shaker = world().FindWithTag("ScreenShake")) {
        shake = shaker->Get<Shake>();
    }
    const float r = engine::Random::Range(0.4f, 1.0f);
    const int k = engine::Random::Range(0, 3);
    rb = entity().Get<engine::Body>();

    // The wreck's own axes: world right and up when it was spawned without rotation.
    const float angle = entity().Rotation() * std::numbers::pi_v<float> / 180.0f;
    const engine::Vec2 right{std::cos(angle), std::sin(angle)};
    const engine::Vec2 up{-std::sin(angle), std::cos(angle)};
    // Together the two signs make k a diagonal: 0 up-right, 1 down-right, 2 up-left, 3 down-left.
    // Both axes share r, so the drift is at 45 degrees to them and its speed is r x sqrt(2).
    const float alongUp = (k == 0 || k == 2) ? r : -r;
    const float alongRight = (k == 0 || k == 1) ? r : -r;
    if (auto* body = rb.Get()) {
        body->SetVelocity(up * alongUp + right * alongRight);
    }
    time = engine::Random::Range(1.5f, 3.0f);
}

void DeadPlayer::Tick(float dt) {
    time -= dt;
    if (time > 0) {
        return;
    }
    if (!DeadParticle.Empty()) {
        world().Spawn(DeadParticle, entity().Position());
    }
    if (auto* shaker = shake.Get()) {
        shaker->CamShake();
    }
    world().Destroy(entity());
}
