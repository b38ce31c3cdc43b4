#include "gameplay/Bullet.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "gameplay/EnemyTarget.h"

#include <cmath>
#include <numbers>

CHROMA_REGISTER(Bullet)

void Bullet::FirstTick() {
    ran = engine::Random::Range(0, 5);
    if (auto* picture = image.Get(); picture && static_cast<size_t>(ran) < colors.size()) {
        picture->color = colors[static_cast<size_t>(ran)];
    }
    // Its damage is the template's own; only the flight is set here.
    if (auto* body = rb2.Get()) {
        const float radians = entity().Rotation() * std::numbers::pi_v<float> / 180;
        body->SetVelocity(engine::Vec2{std::cos(radians), std::sin(radians)} * speed);
    }
}

void Bullet::TriggerContact(engine::Entity& other) {
    if (EnemyTarget* enemy = EnemyTarget::FindAnyKind(other)) {
        enemy->TakeDamage(damage);
    }
    if (other.tag == "Enemy") {
        world().Destroy(entity());
    }
}
