#pragma once
// The steps of every enemy kind: the red ball, blue square, green triangle and yellow rectangle
// share every field and every step and differ only in the numbers of their colour's row (health
// per level, base speed, health bar width and warning threshold, whether the death shakes the
// camera) and in the counters a kill adds to (gameplay/Colours.h). ColourEnemy hands itself
// and its row to these steps.
//
// The rewards are fixed in 32-bit arithmetic when the enemy is created: health = level x K,
// score = (doubler x health) / 10, coins = (doubler x health) / 100, each product wrapping
// around on overflow like the game's counters, each quotient truncated toward zero.
//
// An enemy has no lifetime of its own: one that flies past the ship is held at x = -15, still
// pushing left, and relies on the play area's left border (Border2, which removes everything
// but the ship) standing before that line to take it away.

#include "engine/base/Color.h"
#include "engine/core/Body.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityRef.h"
#include "engine/core/Routine.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/World.h"
#include "engine/core/WorldText.h"
#include "feedback/Shake.h"
#include "gameplay/Colours.h"
#include "gameplay/PlayArea.h"
#include "gameplay/Score.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

class EnemyRules {
public:
    static constexpr float kSpeedCap = 350;
    static constexpr float kMinX = -15, kMaxX = 15; // where an enemy is held
    static constexpr float kMinY = PlayArea::kBottom, kMaxY = 2.2f;
    static constexpr float kFrozenFactor = 0.5f;
    static constexpr float kFaintOpacity = 0.2f; // the bar after the first tick
    static constexpr float kHitOpacity = 1;      // the bar right after a hit
    static constexpr engine::Color kLowHealthColor{0.1222048f, 1, 0, 1};

    // a x b in 32 bits, wrapping around on overflow.
    static constexpr int32_t WrappingMultiply(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    }
    // The health fraction (0 when the starting health is 0, so the bar never reads NaN).
    static float Fraction(float current, float maximum) {
        return maximum != 0 ? current / maximum : 0;
    }

    // Health, rewards and base speed from the player level and the doubler of this moment.
    template <class E> static void Created(E& e, const Colour::Enemy& kind) {
        const int32_t level = Score::PlayerLevel;
        const int32_t multiple = Score::multiple;
        e.n_health = level;
        e.health = WrappingMultiply(level, kind.healthPerLevel);
        e.n_score = WrappingMultiply(multiple, e.health) / 10;
        e.baseSpeed = kind.baseSpeed;
        e.n_coins = WrappingMultiply(multiple, e.health) / 100;
    }

    template <class E> static void FirstTick(E& e) {
        e.shake = nullptr;
        if (engine::Entity* shaker = e.world().FindWithTag("ScreenShake")) {
            e.shake = shaker->template Get<Shake>();
        }
        if (engine::Entity* bar = e.Health.Get()) {
            const engine::Vec2 scale = bar->LocalScale();
            e.HealthBar = {scale.x, scale.y, 1};
        }
        e.ColorTimer = kFaintOpacity;
        e.FreezeMultiple = 1;
        e.speed = e.baseSpeed + static_cast<float>(e.n_health);
        e.n_health = e.health;
        e.n_health2 = e.health;
        e.CurrentHealth = static_cast<float>(e.health);
        e.MaxHealth = static_cast<float>(e.health);
        if (e.speed > kSpeedCap) {
            e.speed = kSpeedCap;
        }
    }

    // Flies along the enemy's own left axis and holds it inside the enemies' band.
    template <class E> static void FixedTick(E& e, float dt) {
        engine::Entity& self = e.entity();
        engine::Body* body = e.rb.Get();
        if (!body) {
            body = self.template Get<engine::Body>();
        }
        if (body) {
            const float radians = self.Rotation() * std::numbers::pi_v<float> / 180;
            const float push = -e.speed * e.FreezeMultiple * dt;
            body->SetVelocity({std::cos(radians) * push, std::sin(radians) * push});
        }
        const engine::Vec3 at = self.Position();
        self.SetPosition({std::clamp(at.x, kMinX, kMaxX), std::clamp(at.y, kMinY, kMaxY), 0});
    }

    // The health bar's width, colour and opacity, and the freeze factor.
    template <class E> static void Tick(E& e, const Colour::Enemy& kind, float dt) {
        e.ColorTimer -= dt;
        e.CurrentHealth = static_cast<float>(e.health);
        const float fraction = Fraction(e.CurrentHealth, e.MaxHealth);
        e.HealthBar.x = fraction * kind.barWidth;
        if (engine::Entity* bar = e.Health.Get()) {
            bar->SetLocalScale({e.HealthBar.x, e.HealthBar.y});
        }
        e.FreezeMultiple = Score::FreezeEnemy == 1 ? kFrozenFactor : 1;
        if (auto* picture = e.HBAR.Get()) {
            if (fraction < kind.greenBelow) {
                picture->color = kLowHealthColor;
            }
            picture->color = picture->color.WithAlpha(e.ColorTimer);
        }
    }

    template <class E> static void TakeDamage(E& e, int damage) {
        if (e.entity().DestroyPending()) {
            return; // already dead: a second hit in the same frame pays nothing more
        }
        e.ColorTimer = kHitOpacity;
        e.health = Wrapping::Subtract(e.health, static_cast<int32_t>(damage));
        if (e.health <= 0) {
            e.Die();
        }
    }

    // The kill: tallies, rewards, popups' texts, explosion and popups, then the entity goes.
    template <class E> static void Die(E& e, const Colour& colour) {
        engine::Entity& self = e.entity();
        if (self.DestroyPending()) {
            return; // an enemy pays once
        }
        for (int32_t* tally : colour.tallies.kills) {
            Wrapping::Increase(*tally, 1);
        }
        SetPopupText(e.PopScore.Get(), e.ScorePopup, "Score +" + std::to_string(e.n_score));
        Wrapping::Increase(GameSaveLoad::scoreValue, e.n_score);
        Wrapping::Increase(GameSaveLoad::CValue, e.n_coins);
        SetPopupText(e.PopCoin.Get(), e.CoinPopup, "Coins +" + std::to_string(e.n_coins));
        Wrapping::Increase(*colour.tallies.lifetimeKills, 1);
        if (colour.enemy.shakesOnDeath) {
            if (Shake* shaker = e.shake.Get()) {
                shaker->CamShake();
            }
        }
        const engine::Vec3 at = self.Position();
        for (const engine::TemplateRef* left :
             {&e.deathEffect, &e.ScorePopup, &e.CoinPopup, &e.CoinObject}) {
            SpawnAt(self.world(), *left, at);
        }
        self.world().Destroy(self);
    }

    // Ramming the ship: the camera shakes and the enemy explodes, with no reward. The enemy
    // leaves at the end of this step's contacts rather than at once, so that the ship still
    // hears of the same contact (a destroyed entity takes part in no further contact) and can
    // end the run or, shielded, kill the enemy with its rewards. The shielded ship asks for
    // this side itself before the kill, so the outcome is the same whichever side of the
    // contact comes first; the enemy class makes sure it happens once.
    template <class E> static void TriggerContact(E& e, engine::Entity& other) {
        if (other.tag == "Player") {
            e.Rammed();
        }
    }
    template <class E> static void Ram(E& e) {
        if (e.entity().DestroyPending()) {
            return;
        }
        if (Shake* shaker = e.shake.Get()) {
            shaker->CamShake();
        }
        SpawnAt(e.world(), e.deathEffect, e.entity().Position());
        e.StartRoutine(RemoveSoon(engine::EntityRef(&e.entity())));
    }

private:
    static void SetPopupText(engine::WorldText* text, const engine::TemplateRef& popup,
                             const std::string& words);
    static void SpawnAt(engine::World& world, const engine::TemplateRef& templ, engine::Vec3 at);
    static engine::Routine RemoveSoon(engine::EntityRef self);
};
