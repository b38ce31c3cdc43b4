#pragma once
// What the ship and its bullets need of an enemy. The four enemy kinds are behaviours named
// Enemy1 (red balls), Enemy2 (blue squares), Enemy3 (green triangles) and Enemy4 (yellow
// rectangles); each derives from this next to engine::Behaviour, so a bullet can hurt the kind
// of its own colour and the shielded ship can kill whatever touches it, by the kind's class
// name, without knowing the enemy classes themselves.

#include <cstdint>
#include <string_view>
#include <utility>

namespace engine {
class Entity;
}

class EnemyTarget {
public:
    virtual ~EnemyTarget() = default;

    // One hit: the hit-flash timer starts at 1, the health drops by `damage`, and at 0 or less
    // the enemy dies at once.
    virtual void TakeDamage(int32_t damage) = 0;
    // The full kill, with its rewards.
    virtual void Die() = 0;
    // The enemy's own side of a touch with the ship: it explodes and shakes the camera, with no
    // reward, and leaves once this step's contacts are over. Only the first call does anything,
    // so the enemy and the shielded ship can both ask for it, whichever hears the contact first.
    virtual void Rammed() = 0;

    // The behaviour of the named kind ("Enemy1" .. "Enemy4") on the entity itself, or nullptr.
    static EnemyTarget* Find(const engine::Entity& entity, std::string_view kind);
    // The first enemy kind of the colours' table found on the entity, in the table's order
    // (Enemy1, Enemy2, Enemy3, Enemy4).
    static EnemyTarget* FindAnyKind(const engine::Entity& entity);

protected:
    // True the first time it is asked: the enemy has not rammed the ship yet.
    bool FirstRam() { return !std::exchange(rammed_, true); }

    EnemyTarget() = default;
    EnemyTarget(const EnemyTarget&) = default;
    EnemyTarget& operator=(const EnemyTarget&) = default;

private:
    bool rammed_ = false;
};
