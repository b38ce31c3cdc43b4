#pragma once
// A shield that follows the ship and sounds when an enemy touches it. Two kinds, one class each,
// made from this template with their row below:
// - Offlineshield destroys every enemy it touches with the "Bomb" sound, without reward; which
//   entity carries it and when it is active is up to the scene;
// - SheildPlayer is the bubble drawn on the ship while the shield runs: only the "Shield"
//   sound, since the ship itself kills the enemy that touched it.

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityRef.h"
#include "engine/core/World.h"
#include "feedback/AudioManager.h"

#include <array>
#include <cstddef>

struct ShieldKind {
    const char* className; // the kind's class name
    const char* sound;     // played when an enemy touches it
    bool destroysEnemy;    // the enemy goes with a bang and pays nothing
};

inline constexpr std::array<ShieldKind, 2> kShieldKinds = {{
    {"Offlineshield", "Bomb", true},
    {"SheildPlayer", "Shield", false},
}};

template <size_t K> class FollowingShield : public engine::Behaviour {
    CHROMA_COMPONENT_NAMED(FollowingShield, kShieldKinds[K].className)
public:
    static constexpr const ShieldKind& kKind = kShieldKinds[K];

    engine::EntityRef Player; // the ship, which the shield follows

    void Fields(engine::FieldVisitor& v) override { v("Player", Player); }

    // Moves onto the ship.
    void FirstTick() override { Tick(0); }
    // Follows the ship.
    void Tick(float) override {
        if (engine::Entity* ship = Player.Get()) {
            const engine::Vec3 at = ship->Position();
            entity().SetPosition({at.x, at.y, 0});
        }
    }
    // An enemy touches the shield.
    void TriggerContact(engine::Entity& other) override {
        if (other.tag != "Enemy") {
            return;
        }
        AudioManager::PlayIn(world(), kKind.sound);
        if constexpr (kKind.destroysEnemy) {
            world().Destroy(other);
        }
    }
};

// The kinds under the game's class names.
using Offlineshield = FollowingShield<0>;
using SheildPlayer = FollowingShield<1>;
