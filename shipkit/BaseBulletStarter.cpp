/*
 * Turns a ship's muzzle list and bomb marker into moving entities. A single volley and the
 * repeating routine both go through OneShot, which spawns one bullet at a muzzle and hands it to
 * Launch for its velocity. StartRepeateFire raises a flag and starts a routine that checks the
 * flag again after each wait, so clearing the flag is enough to stop it. When muzzles fire in
 * sequence, fireIndex carries the turn from one volley to the next.
 */
#include "shipkit/BaseBulletStarter.h"

#include "engine/base/Log.h"
#include "engine/core/Body.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/World.h"

#include <cmath>
#include <numbers>

CHROMA_REGISTER(BaseBulletStarter, [](engine::ClassInfo<BaseBulletStarter>& c) {
    c.Method("MakeOneShot", &BaseBulletStarter::MakeOneShot);
    c.Method("LaunchBomb", &BaseBulletStarter::LaunchBomb);
    c.Method("StartRepeateFire", &BaseBulletStarter::StartRepeateFire);
    c.Method("StopRepeatFire", &BaseBulletStarter::StopRepeatFire);
})

namespace {

// The world direction of an entity's up axis.
engine::Vec2 UpAxis(const engine::Entity& e) {
    // Rotation is in degrees and turns counterclockwise from up: 0 gives (0, 1) and 90 gives (-1,
    // 0).
    const float radians = e.Rotation() * std::numbers::pi_v<float> / 180.0f;
    return {-std::sin(radians), std::cos(radians)};
}

void Launch(engine::Entity& spawned, engine::Vec2 direction, float speed) {
    if (auto* body = spawned.Get<engine::Body>()) {
        body->SetVelocity({direction.x * speed, direction.y * speed});
    }
}

} // namespace

// The list is written by hand, so a new field must be added here or a copy starts with its default
// value.
BaseBulletStarter::BaseBulletStarter(const BaseBulletStarter& other)
    : Behaviour(other), bulletTemplate(other.bulletTemplate),
      bulletStartPoses(other.bulletStartPoses), bulletSortingOrder(other.bulletSortingOrder),
      bulletSpeed(other.bulletSpeed), fireDelay(other.fireDelay),
      fireInSequence(other.fireInSequence), bombTemplate(other.bombTemplate),
      bombStartPos(other.bombStartPos), bombSpeed(other.bombSpeed) {}

bool BaseBulletStarter::IfIndexGood(int32_t index) const {
    if (!bulletStartPoses.empty() && index >= 0 &&
        static_cast<size_t>(index) < bulletStartPoses.size()) {
        return true;
    }
    engine::Log::Warning("index is out of range in bulletStartPoses");
    return false;
}

void BaseBulletStarter::OneShot(int32_t index) {
    if (!IfIndexGood(index)) {
        return;
    }
    // A muzzle that an explosion has already removed fires nothing.
    engine::Entity* muzzle = bulletStartPoses[static_cast<size_t>(index)].Get();
    if (!muzzle || muzzle->DestroyPending()) {
        return;
    }
    engine::Entity* bullet = world().Spawn(bulletTemplate, muzzle->Position());
    if (!bullet) {
        return;
    }
    if (bulletSortingOrder != 0) {
        if (auto* sprite = bullet->GetInChildren<engine::SpriteDisplay>()) {
            sprite->sortingOrder = bulletSortingOrder;
        }
    }
    // Negating up gives the down axis: a muzzle at 90 degrees has up (-1, 0), so at speed 8 the
    // bullet moves at (8, 0).
    const engine::Vec2 up = UpAxis(*muzzle);
    Launch(*bullet, {-up.x, -up.y}, bulletSpeed);
}

void BaseBulletStarter::MakeOneShot() {
    for (size_t i = 0; i < bulletStartPoses.size(); ++i) {
        OneShot(static_cast<int32_t>(i));
    }
}

void BaseBulletStarter::LaunchBomb() {
    engine::Entity* marker = bombStartPos.Get();
    if (!marker || marker->DestroyPending()) {
        return;
    }
    engine::Entity* bomb = world().Spawn(bombTemplate, marker->Position(), marker->Rotation());
    if (!bomb) {
        return;
    }
    const engine::Vec2 up = UpAxis(entity());
    Launch(*bomb, {-up.x, -up.y}, bombSpeed);
}

void BaseBulletStarter::StartRepeateFire() {
    if (repeatFire) {
        return;
    }
    repeatFire = true;
    fireIndex = 0;
    // The counter wraps by design; only equality with the routine's own value matters.
    generation_ = generation_ + 1u;
    StartRoutine(RepeatRoutine(generation_));
}

void BaseBulletStarter::StopRepeatFire() {
    repeatFire = false;
}

engine::Routine BaseBulletStarter::RepeatRoutine(uint32_t generation) {
    // If fire stops and restarts within one delay, generation_ goes from 1 to 2; the older routine
    // wakes holding 1, fails this test and ends.
    while (repeatFire && generation == generation_) {
        if (fireInSequence) {
            OneShot(fireIndex);
            fireIndex = fireIndex + 1;
            // Three muzzles give 0, 1, 2, 0. With an empty list the index returns to 0 each time
            // and the volley only logs a warning.
            if (fireIndex >= static_cast<int32_t>(bulletStartPoses.size())) {
                fireIndex = 0;
            }
        } else {
            MakeOneShot();
        }
        co_await engine::Wait(fireDelay);
    }
}
