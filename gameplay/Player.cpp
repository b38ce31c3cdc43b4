#include "gameplay/Player.h"

#include "engine/base/Random.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "feedback/AudioManager.h"
#include "gameplay/EnemyTarget.h"
#include "gameplay/PlayArea.h"
#include "gameplay/Score.h"
#include "state/RunFlags.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CHROMA_REGISTER(Player, [](engine::ClassInfo<Player>& c) {
    c.Method("MoveEnabled", &Player::MoveEnabled);
    c.Method("MoveDisabled", &Player::MoveDisabled);
    c.Static("CannotDie", Player::CannotDie);
})

namespace {

// The play area the ship is held to.
constexpr float kLeft = PlayArea::kLeft, kRight = PlayArea::kRight;
constexpr float kBottom = PlayArea::kBottom, kTop = PlayArea::kTop;

constexpr float kSteeringGain = 170;
constexpr float kGlideDecay = 2.2f; // per second
constexpr float kFirePeriod = 0.05f;

// Scroll speeds of the backdrop, against the ship's heading.
constexpr float kTileSpeed = 3, kFarPlanetSpeed = 8, kClosePlanetSpeed = 20;

void SetBodyVelocity(const engine::Ref<engine::Body>& body, engine::Vec2 velocity) {
    if (auto* b = body.Get()) {
        b->SetVelocity(velocity);
    }
}

// Shows entry `index` of the pictures on the display; a list too short for the draw leaves the
// picture as it is.
void ShowPicture(const engine::Ref<engine::SpriteDisplay>& display,
                 const std::vector<std::string>& pictures, int32_t index) {
    if (auto* d = display.Get(); d && index >= 0 && static_cast<size_t>(index) < pictures.size()) {
        d->picture = pictures[static_cast<size_t>(index)];
    }
}

} // namespace

void Player::Created() {
    interval = 0.5f;
    moveSpeed = kSteeringGain;
}

void Player::FirstTick() {
    moveSpeed = kSteeringGain;
}

void Player::FixedTick(float dt) {
    engine::Entity& ship = entity();

    // The backdrop drifts against the ship's heading. The speeds carry the step length as a
    // factor, so the drift is slow: 0.06 units a second for the tiles at the usual 0.02 s step.
    const float radians = ship.Rotation() * std::numbers::pi_v<float> / 180;
    const engine::Vec2 right{std::cos(radians), std::sin(radians)};
    SetBodyVelocity(bgC, right * (-kTileSpeed * dt));
    SetBodyVelocity(bgR, right * (-kTileSpeed * dt));
    SetBodyVelocity(PlanetFar, right * (-kFarPlanetSpeed * dt));
    SetBodyVelocity(PlanetClose, right * (-kClosePlanetSpeed * dt));

    // Back inside the play area before the new velocity is set, so the ship passes an edge by
    // at most one step's travel.
    const engine::Vec3 here = ship.Position();
    const engine::Vec3 held{std::clamp(here.x, kLeft, kRight), std::clamp(here.y, kBottom, kTop),
                            0};
    ship.SetPosition(held);

    const engine::Input& input = world().systems().input();
    if (!PlayerMoveEnabled) {
        tou = 0;
    } else if (input.FixedTouchCount() > 0) {
        tou = 1;
        const engine::Touch touch = input.FirstFixedTouch();
        if (const engine::Camera* camera = engine::Camera::Main(world())) {
            const engine::Vec2 point = camera->ScreenToWorld({touch.position.x, touch.position.y});
            touchPosition = {point.x, point.y, 0};
            direction.z = 0;
            // The target is the finger held to the play area: a finger beyond an edge pulls the
            // ship to that edge.
            direction.x = std::clamp(point.x, kLeft, kRight) - held.x;
            direction.y = std::clamp(point.y, kBottom, kTop) - held.y;
        }
        if (touch.phase == engine::TouchPhase::Ended ||
            touch.phase == engine::TouchPhase::Cancelled) {
            tou = 0;
        }
    }

    // Not normalised: the farther the finger, the faster the ship.
    SetBodyVelocity(rb, engine::Vec2{direction.x, direction.y} * (moveSpeed * dt));

    if (tou != 0) {
        moveSpeed = kSteeringGain;
    } else if (moveSpeed > 0) {
        moveSpeed -= moveSpeed * dt * kGlideDecay;
    }
}

void Player::Tick(float dt) {
    HoldKeysFinger();

    // Backdrop wrap, each test on the positions the previous one left.
    engine::Body* tileC = bgC.Get();
    engine::Body* tileR = bgR.Get();
    if (tileC && tileR && tileC->entity().Position().x <= -20) {
        tileC->entity().SetPosition({tileR->entity().Position().x + 21, 0, 0});
    }
    if (tileC && tileR && tileR->entity().Position().x <= -20) {
        tileR->entity().SetPosition({tileC->entity().Position().x + 21, 0, 0});
    }
    if (engine::Body* far = PlanetFar.Get(); far && far->entity().Position().x <= -11) {
        far->entity().SetPosition({13, -2.45f, 0});
        ran1 = engine::Random::Range(0, 4);
        ShowPicture(FarP, PlanetImages, ran1);
    }
    if (engine::Body* close = PlanetClose.Get(); close && close->entity().Position().x <= -25) {
        close->entity().SetPosition({80, -1.18f, 0});
        ran3 = engine::Random::Range(0, 4);
        ShowPicture(CloseP, PlanetImages, ran3);
    }

    // Auto-fire while a finger is down, whether or not the ship steers. The countdown keeps its
    // value while no finger is down.
    if (!RunFlags::GameEnded && world().systems().input().TouchCount() > 0) {
        if (interval >= 0) {
            interval -= dt;
        } else {
            Shoot();
            interval = kFirePeriod;
        }
    }
}

void Player::TriggerContact(engine::Entity& other) {
    if (other.tag != "Enemy") {
        return;
    }
    if (Score::Shieldtime > 0) {
        // The shield kills the enemy outright and the ship flies on. The enemy's own side of
        // the touch (its explosion and shake) comes first: once the kill has destroyed it, the
        // enemy would not hear of this contact if the ship heard of it first.
        if (EnemyTarget* enemy = EnemyTarget::FindAnyKind(other)) {
            enemy->Rammed();
            enemy->Die();
        }
        return;
    }
    if (CannotDie) {
        return;
    }
    // The ship stops dead; the run controller takes it from here on its next tick.
    SetBodyVelocity(rb, {0, 0});
    RunFlags::GameBeganToEnd = true;
}

void Player::Destroyed() {
    world().systems().input().FreeVirtualFinger();
}

void Player::HoldKeysFinger() {
    const engine::Camera* camera = engine::Camera::Main(world());
    if (!camera) {
        return;
    }
    auto screen = [camera](engine::Vec2 p) {
        const engine::Vec2 s = camera->WorldToScreen(p);
        return engine::ScreenPoint{s.x, s.y};
    };
    engine::Input& input = world().systems().input();
    input.SetVirtualFingerArea(screen({kLeft, kTop}), screen({kRight, kBottom}));
    input.ParkVirtualFinger(screen(entity().Position().XY()));
}

void Player::Shoot() {
    // Without a fire point there is nowhere to put the bullet and the flash; the sound still
    // goes with the shot.
    const engine::Entity* point = firePoint.Get();
    if (point) {
        const engine::Vec3 f = point->Position();
        const engine::TemplateRef* bullet = nullptr;
        float spread = 0;
        for (const Colour& colour : kColours) {
            if (*colour.selected) {
                bullet = &(this->*colour.shipBullet), spread = colour.spread;
                break;
            }
        }
        if (bullet && !bullet->Empty()) {
            world().Spawn(*bullet, {f.x, engine::Random::Range(f.y - spread, f.y + spread), 0});
        }
    }

    // The sound and the flash come with every shot, also when no colour is selected.
    AudioManager::PlayIn(world(), "Gun");
    if (point && !Muzel.Empty()) {
        const engine::Vec3 f = point->Position();
        world().Spawn(Muzel, {f.x + 0.1f, f.y, 0});
    }
}

void Player::MoveEnabled() {
    PlayerMoveEnabled = true;
    tou = 1;
}

void Player::MoveDisabled() {
    PlayerMoveEnabled = false;
    tou = 0;
}
