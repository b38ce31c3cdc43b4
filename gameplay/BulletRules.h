#pragma once
// The steps the bullets share. The colour bullets (ColourBullet) differ only in their colour's
// row: the enemy kind they hurt, their damage per upgrade level, the upgrade level they read and
// how many tints they pick from; the plain bullet hurts any kind with its template's damage.

#include "engine/base/Random.h"
#include "engine/core/Body.h"
#include "engine/core/Entity.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/World.h"
#include "gameplay/EnemyTarget.h"

#include <cstdint>

class BulletRules {
public:
    // A random tint from 0 to `highest` of the bullet's `colors` (a shorter list leaves the
    // picture as it is).
    template <class Bullet> static void PickTint(Bullet& bullet, int highest) {
        bullet.ran = engine::Random::Range(0, highest);
        const auto index = static_cast<size_t>(bullet.ran);
        if (auto* picture = bullet.image.Get(); picture && index < bullet.colors.size()) {
            picture->color = bullet.colors[index];
        }
    }

    // Straight along the entity's own right axis, once: nothing steers or slows it afterwards.
    static void Launch(const engine::Entity& entity, engine::Body* body, float speed);

    // (level + 1) x perLevel, worked out wide so that any level a script sets gives a number in
    // range. The level a bullet is fired at fixes its damage; a later upgrade does not change it.
    static int32_t Damage(int32_t level, int32_t perLevel);

    // A hit: the enemy, if the bullet can hurt it, takes the damage; any enemy uses the bullet
    // up, also one of another colour that it cannot hurt.
    static void Hit(engine::Entity& bullet, const engine::Entity& other, EnemyTarget* enemy,
                    int32_t damage);
};
