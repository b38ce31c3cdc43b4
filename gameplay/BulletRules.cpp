/*
 * Turns rotation into velocity, level into damage and contact into a hit, keeping no state of its
 * own.
 */
#include "gameplay/BulletRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void BulletRules::Launch(const engine::Entity& entity, engine::Body* body, float speed) {
    if (body) {
        // Rotation is in degrees, but cos and sin take radians: 90 becomes pi/2, so the bullet
        // flies along +y.
        const float radians = entity.Rotation() * std::numbers::pi_v<float> / 180;
        body->SetVelocity(engine::Vec2{std::cos(radians), std::sin(radians)} * speed);
    }
}

int32_t BulletRules::Damage(int32_t level, int32_t perLevel) {
    return static_cast<int32_t>(
        std::clamp<int64_t>((int64_t{level} + 1) * perLevel, INT32_MIN, INT32_MAX));
}

void BulletRules::Hit(engine::Entity& bullet, const engine::Entity& other, EnemyTarget* enemy,
                      int32_t damage) {
    if (enemy) {
        enemy->TakeDamage(damage);
    }
    // Tested apart from `enemy`, which is null for another colour's enemy.
    if (other.tag == "Enemy") {
        bullet.world().Destroy(bullet);
    }
}
