#include "app/Autopilot.h"

#include "engine/ads/AdCard.h"
#include "engine/ads/AdClient.h"
#include "engine/core/Button.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/games/GamesScreens.h"
#include "engine/games/LocalGamesClient.h"
#include "gameplay/Colours.h"
#include "gameplay/PlayArea.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The bot's own touchscreen finger.
constexpr int64_t kFinger = 0xa070;
// How far ahead an enemy counts as a threat, how far ahead the bot looks when it picks its
// lane, and how near a lane an enemy makes it dangerous.
constexpr float kThreatRange = 9.0f;
constexpr float kLookAhead = 9.0f;
constexpr float kLaneDanger = 1.5f;
// How long the bot looks at the main menu before it presses Play, and again if the press did not
// take it to a run.
constexpr double kMenuLook = 1.5;
// The main menu's play button.
constexpr const char* kPlayButton = "PlayGame";
// Where the bot keeps the ship: far back, for the most time to react.
constexpr float kShipX = -7.0f;
// Play area the ship is held to.
constexpr float kLeft = PlayArea::kLeft, kRight = PlayArea::kRight;
constexpr float kBottom = PlayArea::kBottom, kTop = PlayArea::kTop;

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

const Colour* KindOf(const engine::Entity& e) {
    for (const auto& component : e.Components()) {
        for (const Colour& colour : kColours) {
            if (std::string_view(component->TypeName()) == colour.enemyClass) {
                return &colour;
            }
        }
    }
    return nullptr;
}

// The colour selected now (the first set flag, as the ship fires it).
const Colour* SelectedKind() {
    for (const Colour& colour : kColours) {
        if (*colour.selected) {
            return &colour;
        }
    }
    return nullptr;
}

// A click in the middle of a full-screen panel's button, placed for the screen's size by
// `where`, at most every half second (`next` holds when the next may come).
template <class Box>
void TapNowAndThen(engine::Input& input, double now, double& next, Box (*where)(int, int)) {
    if (now < next) {
        return;
    }
    next = now + 0.5;
    const Box box = where(input.ScreenWidth(), input.ScreenHeight());
    const float x = box.left + box.width / 2, y = box.top + box.height / 2;
    input.MouseButton(true, x, y);
    input.MouseButton(false, x, y);
}

} // namespace

bool Autopilot::Press(engine::World& world, const std::string& name) {
    engine::Entity* e = world.FindByName(name);
    engine::Button* button = e ? e->Get<engine::Button>() : nullptr;
    if (!button) {
        return false;
    }
    if (onPress) {
        onPress(name);
    }
    return button->Click();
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

bool Autopilot::InMenu(engine::World& world, double now) {
    const engine::Entity* play = world.FindByName(kPlayButton);
    if (!play || !play->ActiveInScene()) {
        nextMenuPress_ = -1;
        return false;
    }
    Lift(world);
    if (nextMenuPress_ < 0) {
        nextMenuPress_ = now + kMenuLook;
    } else if (now >= nextMenuPress_ && (!mayPlay || mayPlay())) {
        Press(world, kPlayButton);
        nextMenuPress_ = now + kMenuLook;
    }
    return true;
}

void Autopilot::Step(engine::World& world, double now) {
    // A full-screen advert is up: the bot taps its corner button now and then, as a player
    // would, until it skips or closes.
    if (auto* ads = engine::AdClient::Installed(); ads && ads->HoldsScreen()) {
        TapNowAndThen(world.systems().input(), now, nextAdvertTap_, engine::AdCard::CornerButton);
        return;
    }
    // The local games service asks who is playing: the bot taps "Sign in", as a player would.
    // The online service's account dialog wants a password the bot does not have: it cancels,
    // and plays signed out.
    if (auto* games = dynamic_cast<engine::LocalGamesClient*>(engine::GamesClient::Installed())) {
        const auto showing = games->Screens().Current();
        if (showing == engine::GamesScreens::Showing::Dialog ||
            showing == engine::GamesScreens::Showing::Account) {
            TapNowAndThen(world.systems().input(), now, nextDialogTap_,
                          showing == engine::GamesScreens::Showing::Dialog
                              ? engine::GamesScreens::DialogSignIn
                              : engine::GamesScreens::AccountCancel);
            return;
        }
    }
    if (InMenu(world, now)) {
        return;
    }
    if (Flag("PauseMenu.GameEnded")) {
        Lift(world);
        pendingColour_.clear();
        if (now >= nextEndScreenPress_ && (!mayPlay || mayPlay())) {
            nextEndScreenPress_ = now + 0.5;
            // An extra life when the gems allow it, otherwise another run: every other time by
            // way of the main menu, so the whole app gets played.
            if (Press(world, "TransactionButton")) {
                return;
            }
            const bool viaMenu = runsEnded_ % 2 == 1;
            if ((viaMenu && Press(world, "Exit 2")) || Press(world, "Restart 2") ||
                Press(world, "Restart")) {
                ++runsEnded_;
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
            // Spend the run's coins on the selected colour while the shop is open; the
            // button lights up only when the purse allows it.
            if (!Press(world, "BulletUpgradeButton")) {
                Press(world, "Resume");
            }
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
    const Colour* selected = SelectedKind();

    struct Seen {
        engine::Vec2 p;
        const Colour* kind;
    };
    std::vector<Seen> enemies;
    const Colour* threatKind = nullptr;
    float threatDistance = std::numeric_limits<float>::max();
    for (engine::Entity* enemy : world.FindAllWithTag("Enemy")) {
        const Colour* kind = KindOf(*enemy);
        const engine::Vec2 p = enemy->Position().XY();
        const float dx = p.x - at.x;
        if (!kind || dx < -1.5f || dx > kThreatRange + 6) {
            continue;
        }
        enemies.push_back({p, kind});
        const float distance = std::hypot(dx, p.y - at.y);
        if (dx > 0 && distance < threatDistance) {
            threatDistance = distance;
            threatKind = kind;
        }
    }

    // The colour of the nearest enemy ahead, chosen in the pause menu's shop.
    if (threatKind && threatKind != selected && now >= nextShopVisit_) {
        nextShopVisit_ = now + 4;
        if (Press(world, "Pause")) {
            pendingColour_ = threatKind->selectButton;
            pausedAt_ = now;
            Lift(world);
            return;
        }
    }

    // Every lane across the play area gets a cost: enemies close ahead in it are dangerous
    // whatever their colour (any touch ends the run), enemies of the selected colour further
    // ahead are worth lining up with, prizes are worth a detour, and moving far costs a little.
    // The prizes within reach ahead, gathered once for every lane.
    std::vector<engine::Vec2> prizes;
    for (const char* tag : kPrizeTags) {
        for (engine::Entity* prize : world.FindAllWithTag(tag)) {
            const engine::Vec2 p = prize->Position().XY();
            if (p.x > at.x - 0.5f && p.x < at.x + 8) {
                prizes.push_back(p);
            }
        }
    }
    float bestLane = at.y;
    float bestCost = std::numeric_limits<float>::max();
    for (float lane = kBottom + 0.3f; lane <= kTop - 0.2f; lane += 0.25f) {
        float cost = 0.15f * std::abs(lane - at.y);
        for (const Seen& e : enemies) {
            const float dx = e.p.x - at.x;
            const float dy = std::abs(e.p.y - lane);
            // An enemy the bullets hurt is shot down on its way in, so it is dangerous only
            // when it is already close; the others are dangerous from afar.
            const bool hurtable = e.kind == selected;
            const float reach = hurtable ? 3.0f : kLookAhead;
            const float closeness = std::max(0.0f, 1.0f - std::max(dx, 0.0f) / reach);
            if (dy < kLaneDanger) {
                cost += 8.0f * closeness * (kLaneDanger - dy);
            }
            // Right in front, or passing: that lane means a crash.
            if (dx > -1.2f && dx < 2.5f && dy < 1.05f) {
                cost += 100.0f;
            }
            if (hurtable && dx > 3.0f && dy < 0.5f) {
                cost -= 2.0f;
            }
        }
        for (const engine::Vec2& p : prizes) {
            if (std::abs(p.y - lane) < 0.6f) {
                cost -= 2.0f;
            }
        }
        // The lane taken last keeps a small edge, so the ship commits instead of wavering.
        if (std::abs(lane - lane_) < 0.13f) {
            cost -= 0.6f;
        }
        if (cost < bestCost) {
            bestCost = cost;
            bestLane = lane;
        }
    }
    lane_ = bestLane;
    Steer(world, {kShipX, bestLane});

    Press(world, "LevelUpButton");
}
