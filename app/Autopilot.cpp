#include "app/Autopilot.h"

#include "engine/core/Button.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// The bot's own touchscreen finger.
constexpr int64_t kFinger = 0xa070;
// How far ahead an enemy counts as a threat, and how close one it cannot hurt may come.
constexpr float kThreatRange = 9.0f;
constexpr float kKeepAway = 2.2f;
// Play area the ship is held to.
constexpr float kLeft = -8, kRight = 8, kBottom = -4.4f, kTop = 2.4f;

struct Kind {
    const char* enemy;  // the enemy's class
    const char* flag;   // the bullet colour flag that hurts it
    const char* button; // the shop button that selects that colour
};
constexpr std::array<Kind, 4> kKinds = {{
    {"Enemy1", "PauseMenu.RedBullet", "RedBulletOn"},
    {"Enemy2", "PauseMenu.BlueBullet", "BlueBulletOn"},
    {"Enemy3", "PauseMenu.GreenBullet", "GreenBulletOn"},
    {"Enemy4", "PauseMenu.YellowBullet", "YellowBulletOn"},
}};
// What is worth flying into.
constexpr std::array<const char*, 6> kPrizeTags = {"Coin",    "Gem",    "Powerup",
                                                   "PowerUp", "Magnet", "CoinMagnet"};

bool Flag(const char* name) {
    const auto* field = engine::ClassRegistry::Instance().FindStatic(name);
    if (!field) {
        return false;
    }
    const bool* value =
        std::get_if<bool*>(&field->field) ? *std::get_if<bool*>(&field->field) : nullptr;
    return value && *value;
}

const Kind* KindOf(const engine::Entity& e) {
    for (const auto& component : e.Components()) {
        for (const Kind& kind : kKinds) {
            if (std::string_view(component->TypeName()) == kind.enemy) {
                return &kind;
            }
        }
    }
    return nullptr;
}

// The kind whose colour is selected now (the first set flag, as the ship fires it).
const Kind* SelectedKind() {
    for (const Kind& kind : kKinds) {
        if (Flag(kind.flag)) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

bool Autopilot::Press(engine::World& world, const std::string& name) {
    engine::Entity* e = world.FindByName(name);
    engine::Button* button = e ? e->Get<engine::Button>() : nullptr;
    return button && button->Click();
}

void Autopilot::Lift(engine::World& world) {
    if (fingerDown_) {
        world.systems().input().TouchUp(kFinger, 0, 0);
        fingerDown_ = false;
    }
}

void Autopilot::Steer(engine::World& world, engine::Vec2 target) {
    engine::Camera* camera = engine::Camera::Main(world);
    if (!camera) {
        return;
    }
    target.x = std::clamp(target.x, kLeft, kRight);
    target.y = std::clamp(target.y, kBottom, kTop);
    const engine::Vec2 screen = camera->WorldToScreen(target);
    auto& input = world.systems().input();
    if (!fingerDown_) {
        input.TouchDown(kFinger, screen.x, screen.y);
        fingerDown_ = true;
    } else {
        input.TouchMove(kFinger, screen.x, screen.y);
    }
}

void Autopilot::Step(engine::World& world, double now) {
    if (Flag("PauseMenu.GameEnded")) {
        Lift(world);
        pendingColour_.clear();
        if (now >= nextEndScreenPress_) {
            nextEndScreenPress_ = now + 0.5;
            // An extra life when the gems allow it, otherwise another run.
            if (!Press(world, "TransactionButton") && !Press(world, "Restart 2")) {
                Press(world, "Restart");
            }
        }
        return;
    }
    if (Flag("PauseMenu.GameIsPaused")) {
        Lift(world);
        if (!pendingColour_.empty() && now - pausedAt_ > 0.3) {
            Press(world, pendingColour_);
            pendingColour_.clear();
        } else if (pendingColour_.empty() && now - pausedAt_ > 0.6) {
            Press(world, "Resume");
        }
        return;
    }
    Play(world, now);
}

void Autopilot::Play(engine::World& world, double now) {
    engine::Entity* ship = world.FindWithTag("Player");
    if (!ship) {
        Lift(world);
        return;
    }
    const engine::Vec2 at = ship->Position().XY();
    const Kind* selected = SelectedKind();

    // The nearest enemy ahead decides the colour; enemies of other colours are to be avoided.
    const engine::Entity* threat = nullptr;
    const Kind* threatKind = nullptr;
    float threatDistance = std::numeric_limits<float>::max();
    float push = 0;    // vertical push away from enemies we cannot hurt
    float aimY = at.y; // the height of the nearest enemy we can hurt
    float aimDistance = std::numeric_limits<float>::max();
    for (engine::Entity* enemy : world.FindAllWithTag("Enemy")) {
        const Kind* kind = KindOf(*enemy);
        const engine::Vec2 p = enemy->Position().XY();
        const float dx = p.x - at.x;
        const float dy = p.y - at.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (!kind || dx < -1.0f || dx > kThreatRange) {
            continue;
        }
        if (distance < threatDistance) {
            threatDistance = distance;
            threat = enemy;
            threatKind = kind;
        }
        if (kind == selected) {
            if (std::abs(dx) < aimDistance) {
                aimDistance = std::abs(dx);
                aimY = p.y;
            }
        } else if (distance < kKeepAway * 1.8f) {
            const float away = dy >= 0 ? -1.0f : 1.0f;
            push += away * (kKeepAway * 1.8f - distance);
        }
    }

    if (threat && threatKind != selected && now >= nextShopVisit_) {
        nextShopVisit_ = now + 4;
        if (Press(world, "Pause")) {
            pendingColour_ = threatKind->button;
            pausedAt_ = now;
            Lift(world);
            return;
        }
    }

    engine::Vec2 target{-5.5f, aimY};
    // A prize nearby is worth a detour when nothing dangerous is close.
    if (push == 0) {
        float best = 4.5f;
        for (const char* tag : kPrizeTags) {
            for (engine::Entity* prize : world.FindAllWithTag(tag)) {
                const engine::Vec2 p = prize->Position().XY();
                const float d = std::hypot(p.x - at.x, p.y - at.y);
                if (d < best) {
                    best = d;
                    target = p;
                }
            }
        }
    }
    target.y += push * 1.5f;
    Steer(world, target);

    Press(world, "LevelUpButton");
}
