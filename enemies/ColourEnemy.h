#pragma once
// An enemy of one colour, hurt only by bullets of that colour: the red ball Enemy1, the blue
// square Enemy2, the green triangle Enemy3 and the yellow rectangle Enemy4, one class each, made
// from this template with the row of gameplay/Colours.h that names it. When it is created it
// fixes its health, its score and coin rewards and its speed from the player level and the score
// doubler of that moment; it then flies left along its own axis (at half speed while the freeze
// runs) with a small health bar that lights up on every hit. Killed, it pays its rewards into
// the run, counts the kill for the records and achievements and leaves an explosion, the two
// reward popups and a coin object behind; ramming the ship it only explodes. The row gives the
// kind its numbers: health per level, speed, the health bar's width and warning threshold, and
// whether its death shakes the camera.

#include "enemies/EnemyRules.h"
#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/WorldText.h"
#include "feedback/Shake.h"
#include "gameplay/Colours.h"
#include "gameplay/EnemyTarget.h"

#include <cstddef>
#include <cstdint>

template <size_t C> class ColourEnemy : public engine::Behaviour, public EnemyTarget {
    CHROMA_COMPONENT_NAMED(ColourEnemy, kColours[C].enemyClass)
public:
    static constexpr const Colour& kColour = kColours[C];

    // What the ticks read every frame comes first, so an enemy's ticks read two or three cache
    // lines of it and not six.
    float speed = 1;                               // flight speed factor, set on the first tick
    float FreezeMultiple = 1;                      // 0.5 while enemies are frozen, else 1
    engine::Ref<engine::Body> rb;                  // the enemy's own body
    int32_t health = kColour.enemy.startingHealth; // remaining health; replaced at creation
    float ColorTimer = 0;                    // the health bar's opacity, falling by the frame time
    float CurrentHealth = 0;                 // health as a real number
    float MaxHealth = 0;                     // starting health as a real number
    engine::Vec3 HealthBar;                  // the health bar's scale as last set
    engine::EntityRef Health;                // the health bar child; its width shows the health
    engine::Ref<engine::SpriteDisplay> HBAR; // the health bar's picture

    float baseSpeed = 0;                     // speed before the level is added, set at creation
    engine::TemplateRef deathEffect;         // explosion left where the enemy dies or rams the ship
    engine::TemplateRef ScorePopup;          // floating score text spawned at death
    engine::TemplateRef CoinPopup;           // floating coin text spawned at death
    engine::TemplateRef CoinObject;          // further reward entity spawned at death
    engine::Ref<engine::WorldText> PopScore; // the text of the score popup template
    engine::Ref<engine::WorldText> PopCoin;  // the text of the coin popup template
    engine::Ref<Shake> shake;                // the camera shaker on the entity tagged "ScreenShake"
    int32_t n_health = 0;                    // level at creation, then the starting health
    int32_t n_coins = 0;                     // coin reward
    int32_t n_score = 0;                     // score reward
    int32_t n_health2 = 0;                   // copy of the starting health

    void Fields(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("baseSpeed", baseSpeed);
        v("rb", rb);
        v("health", health);
        v("FreezeMultiple", FreezeMultiple);
        v("deathEffect", deathEffect);
        v("ScorePopup", ScorePopup);
        v("CoinPopup", CoinPopup);
        v("CoinObject", CoinObject);
        v("PopScore", PopScore);
        v("PopCoin", PopCoin);
        v("HealthBar", HealthBar);
        v("Health", Health);
        v("HBAR", HBAR);
        v("ColorTimer", ColorTimer);
        v("shake", shake);
        v("n_health", n_health);
        v("n_coins", n_coins);
        v("n_score", n_score);
        v("n_health2", n_health2);
        v("CurrentHealth", CurrentHealth);
        v("MaxHealth", MaxHealth);
    }

    // Health, rewards and base speed from the player level and the score doubler.
    void Created() override { EnemyRules::Created(*this, kColour.enemy); }
    // Finds the camera shaker and the health bar and fixes the speed and the starting health.
    void FirstTick() override { EnemyRules::FirstTick(*this); }
    // Flight along the enemy's own left axis, held inside the enemies' band.
    void FixedTick(float dt) override { EnemyRules::FixedTick(*this, dt); }
    // Health bar width, colour and opacity, and the freeze factor.
    void Tick(float dt) override { EnemyRules::Tick(*this, kColour.enemy, dt); }
    // The body the fixed tick sets going with its step data, and the health bar the tick
    // redraws.
    void PrefetchFixedTick(bool near) const override {
        if (!near) {
            rb.Prefetch();
        } else if (const engine::Body* body = rb.Get()) {
            body->PrefetchStep();
        }
    }
    void PrefetchTick(bool near) const override {
        if (!near) {
            Health.Prefetch();
            HBAR.Prefetch();
        }
    }
    // Ramming the ship: explosion and camera shake, no reward.
    void TriggerContact(engine::Entity& other) override {
        EnemyRules::TriggerContact(*this, other);
    }

    // One hit: lights the health bar and dies when the health falls to 0 or below.
    void TakeDamage(int damage) override { EnemyRules::TakeDamage(*this, damage); }
    // The kill with all its rewards, tallies, explosion and popups.
    void Die() override { EnemyRules::Die(*this, kColour); }
    // The ship's touch: explosion and camera shake, no reward, once.
    void Rammed() override {
        if (FirstRam()) {
            EnemyRules::Ram(*this);
        }
    }
};

// The enemy kinds under the game's class names.
using Enemy1 = ColourEnemy<kRed>;
using Enemy2 = ColourEnemy<kBlue>;
using Enemy3 = ColourEnemy<kGreen>;
using Enemy4 = ColourEnemy<kYellow>;
