#include "gameplay/BulletYellow.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "gameplay/EnemyTarget.h"
#include "gameplay/PauseMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

CHROMA_REGISTER(BulletYellow)

void BulletYellow::FirstTick() {
    ran = engine::Random::Range(0, 1);
    if (auto* picture = image.Get(); picture && static_cast<size_t>(ran) < colors.size()) {
        picture->color = colors[static_cast<size_t>(ran)];
    }
    // Straight along its own right axis, once: nothing steers or slows it afterwards.
    if (auto* body = rb.Get()) {
        const float radians = entity().Rotation() * std::numbers::pi_v<float> / 180;
        body->SetVelocity(engine::Vec2{std::cos(radians), std::sin(radians)} * speed);
    }
    // The level it is fired at fixes its damage; a later upgrade does not change it. Worked
    // out wide so that any level a script sets gives a number in range.
    BulletLevel = PauseMenu::YellowBulletLevel;
    damage = static_cast<int32_t>(
        std::clamp<int64_t>((int64_t{BulletLevel} + 1) * 100, INT32_MIN, INT32_MAX));
}

void BulletYellow::TriggerContact(engine::Entity& other) {
    if (EnemyTarget* enemy = EnemyTarget::Find(other, "Enemy4")) {
        enemy->TakeDamage(damage);
    }
    // Any enemy uses the bullet up, also one of another colour that it cannot hurt.
    if (other.tag == "Enemy") {
        world().Destroy(entity());
    }
}
