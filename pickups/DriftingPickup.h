#pragma once
// A pickup that drifts in from the right, backwards along its own right-pointing axis, and is
// taken when the ship touches it. Four kinds, one class each, made from this template with their
// row below:
// - CoinMagnet, the coin magnet: it only disappears; whatever else it does comes from its
//   template;
// - ScoreMultiply, the score doubler: the "CoinPick" sound and a 20 s score doubler;
// - SheildPowerup, the shield: it announces "SHIELD" with the "Shield" sound and asks for a
//   20 s shield;
// - Freeze, the freeze: it shows the freeze effect, announces "FREEZE" and asks for a 20 s
//   freeze of the enemies; it makes no sound.
// A kind that asks the score keeper for something (which starts it on its next tick) also counts
// one power-up for the records.

#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Entity.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/World.h"
#include "engine/core/WorldText.h"
#include "feedback/AudioManager.h"
#include "gameplay/Score.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

struct PickupKind {
    const char* className; // the kind's class name
    const char* sound;     // played when taken, or none
    const char*
        announcement; // the word of the announcement it spawns (fields Object, Text), or none
    bool effect;      // it spawns its Effect template when taken
    int32_t* request; // the score keeper's request it sets to 1, or none
};

inline constexpr std::array<PickupKind, 4> kPickupKinds = {{
    {"CoinMagnet", nullptr, nullptr, false, nullptr},
    {"ScoreMultiply", "CoinPick", nullptr, false, &Score::Scorex2},
    {"SheildPowerup", "Shield", "SHIELD", false, &Score::Shield},
    {"Freeze", nullptr, "FREEZE", true, &Score::Freeze},
}};

template <size_t K> class DriftingPickup : public engine::Behaviour {
    CHROMA_COMPONENT_NAMED(DriftingPickup, kPickupKinds[K].className)
public:
    static constexpr const PickupKind& kKind = kPickupKinds[K];

    engine::Ref<engine::Body> rb; // the pickup's own body, found on the first tick
    float speed = 3;              // drift speed, units per second
    // Kinds with an announcement only.
    engine::TemplateRef Object;          // the announcement spawned on pickup
    engine::Ref<engine::WorldText> Text; // the announcement template's text
    // Kinds with an effect only.
    engine::TemplateRef Effect; // the effect spawned on pickup

    void Fields(engine::FieldVisitor& v) override {
        v("rb", rb);
        v("speed", speed);
        if constexpr (kKind.announcement != nullptr) {
            v("Object", Object);
            v("Text", Text);
        }
        if constexpr (kKind.effect) {
            v("Effect", Effect);
        }
    }

    // Sets the drift once.
    void FirstTick() override {
        rb = entity().template Get<engine::Body>();
        if (engine::Body* body = rb.Get()) {
            const float radians = entity().Rotation() * std::numbers::pi_v<float> / 180;
            body->SetVelocity({-std::cos(radians) * speed, -std::sin(radians) * speed});
        }
    }

    // The ship takes the pickup.
    void TriggerContact(engine::Entity& other) override {
        if (other.tag != "Player") {
            return;
        }
        if constexpr (kKind.announcement != nullptr) {
            // The announcement takes its word from its template's text, so it is set before
            // the spawn.
            if (engine::WorldText* text = Text.Get()) {
                text->text = kKind.announcement;
            }
        }
        if constexpr (kKind.sound != nullptr) {
            AudioManager::PlayIn(world(), kKind.sound);
        }
        if constexpr (kKind.effect) {
            world().Spawn(Effect, {0, 6, 0}, 0);
        }
        if constexpr (kKind.announcement != nullptr) {
            world().Spawn(Object, {5, 0, 0}, 0);
        }
        if constexpr (kKind.request != nullptr) {
            *kKind.request = 1;
            Wrapping::Increase(GameSaveLoad::PowerUps, 1);
        }
        world().Destroy(entity());
    }
};

// The kinds under the game's class names.
using CoinMagnet = DriftingPickup<0>;
using ScoreMultiply = DriftingPickup<1>;
using SheildPowerup = DriftingPickup<2>;
using Freeze = DriftingPickup<3>;
