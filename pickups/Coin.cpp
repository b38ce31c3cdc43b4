#include "pickups/Coin.h"

#include "feedback/AudioManager.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

#include <cmath>

CHROMA_REGISTER(Coin)

namespace {

constexpr float kBaseSpeed = 10; // units per second at the moment the coin appears

} // namespace

float Coin::SpeedFactor(double clock, float createdAt) {
    // A coin that appeared when the clock read 0 (or a stamp that is not a real time) has no
    // ratio to speak of: it keeps the base speed instead of flying off at an infinite one.
    if (!(createdAt > 0) || !std::isfinite(clock)) {
        return 1;
    }
    return static_cast<float>(clock / createdAt);
}

void Coin::FirstTick() {
    rb = entity().Get<engine::Body>();
    timeStamp = static_cast<float>(world().time().time);
}

void Coin::Tick(float) {
    engine::Entity* ship = world().FindWithTag("Player");
    float distance = 0;
    if (ship) {
        const engine::Vec3 away = entity().Position() - ship->Position();
        const float length = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
        dir = length > 0 ? engine::Vec2{-away.x / length, -away.y / length} : engine::Vec2{};
        distance = away.XY().Length();
    } else {
        // The ship is gone (the run was lost): the coin leaves with it.
        world().Destroy(entity());
    }
    engine::Body* body = rb.Get();
    if (!body) {
        return;
    }
    float speed = kBaseSpeed * SpeedFactor(world().time().time, timeStamp);
    // A coin fast enough to jump past the ship within one physics step would swing back and
    // forth across it without ever touching it, and never leave; it lands on the ship instead.
    const float step = world().time().fixedDeltaTime;
    if (ship && step > 0 && speed * step > distance) {
        speed = distance / step;
    }
    body->SetVelocity(dir * speed);
}

void Coin::TriggerContact(engine::Entity& other) {
    if (other.tag != "Player") {
        return;
    }
    AudioManager::PlayIn(world(), "CoinPick");
    Wrapping::Increase(GameSaveLoad::CValue, 1);
    world().Destroy(entity());
}
