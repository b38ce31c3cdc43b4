/*
 * Draws four animated advert scenes and the game's icon, then registers them with the engine. A
 * scene is a plain function of the canvas, its box, the time t and a scale k. It keeps nothing
 * between calls, so a frame depends on those arguments alone. Scenes paint back to front, starting
 * with Backdrop, and multiply their design sizes by k so that the layout holds at other box sizes.
 * Adverts() and App() hand the drawing functions to the engine beside their texts, and the
 * registration object at the end passes both on during static initialisation.
 */
#include "art/GameAdverts.h"

#include "engine/render/Canvas.h"

#include <cmath>
#include <string>

using engine::AdCard;
using engine::Canvas;
using engine::Color;
using engine::TextAlign;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSlice = 24; // the card and button pictures' borders

const Color kWhite = Color::White();
const Color kLabel = Color::Hex(0xc8d0e8);
const Color kGold = Color::Hex(0xffc93c);
const Color kBulletColours[4] = {Color::Hex(0xff4a4a), Color::Hex(0x3d8bff), Color::Hex(0x3dff6a),
                                 Color::Hex(0xffd83d)};
// These tables and kBulletColours run in parallel: red, blue, green, yellow. The scenes use one
// index for a colour's bullet, enemy and card, so a reordered table would pair the wrong pictures.
const char* const kBullets[4] = {"bullet_red", "bullet_blue", "bullet_green", "bullet_yellow"};
const char* const kEnemies[4] = {"enemy_ball", "enemy_square", "enemy_triangle", "enemy_rectangle"};
const char* const kCards[4] = {"card_red", "card_blue", "card_green", "card_yellow"};

// Gives a sine between -1 and 1. The phase is counted in whole cycles, not radians: Wave(0.6, 2.4)
// is a quarter of the way round and gives 1, and a phase of 0.25 gets there 0.6 earlier.
float Wave(double t, double period, double phase = 0) {
    return static_cast<float>(std::sin((t / period + phase) * 2 * kPi));
}

// Space behind every scene: the star field and two planets.
void Backdrop(Canvas& c, const AdCard::Box& box, float k) {
    const float cx = box.left + box.width / 2;
    // Drawn a tenth larger than the box and centred on it, so the stars run past all four edges.
    c.DrawPicture("star_field", cx, box.top + box.height / 2, box.width * 1.1f, box.height * 1.1f,
                  0, kWhite.WithAlpha(0.9f));
    c.DrawPicture("planet_3", box.left + box.width * 0.12f, box.top + box.height * 0.9f, 420 * k,
                  420 * k, 0, kWhite);
    c.DrawPicture("planet_5", box.left + box.width * 0.9f, box.top + box.height * 0.62f, 120 * k,
                  120 * k, 0, kWhite);
}

// The bullet shop: four colour cards, each with its level going up.
void Shop(Canvas& c, const AdCard::Box& box, double t, float k) {
    Backdrop(c, box, k);
    const float cx = box.left + box.width / 2;
    const float cy = box.top + box.height * 0.56f;
    for (int i = 0; i < 4; ++i) {
        // Subtracting 1.5 centres four items: the offsets are -375, -125, 125 and 375 times k.
        const float x = cx + (i - 1.5f) * 250 * k;
        const float y = cy - 20 * k + Wave(t, 2.4, i * 0.25) * 10 * k;
        c.DrawPictureSliced(kCards[i], x - 100 * k, y - 140 * k, 200 * k, 280 * k, kSlice, kWhite);
        c.DrawPicture(kBullets[i], x, y - 50 * k, 120 * k, 48 * k, 0, kWhite);
        // The level steps up every 1.5 of t and wraps from 5 to 1, with each card one ahead of its
        // left neighbour. At t = 3 the cards show 3, 4, 5 and 1.
        const int level = 1 + (static_cast<int>(t / 1.5) + i) % 5;
        c.DrawText("Lv " + std::to_string(level), x - 100 * k, y + 10 * k, 200 * k, 50 * k, 34 * k,
                   kWhite, TextAlign::Center, true);
        c.DrawPicture("icon_upgrade", x, y + 84 * k, 64 * k, 64 * k, 0, kWhite);
    }
}

// The colours: the ship fires each colour at the enemy of that colour.
void Colours(Canvas& c, const AdCard::Box& box, double t, float k) {
    Backdrop(c, box, k);
    const float cy = box.top + box.height * 0.56f;
    const float shipX = box.left + box.width * 0.2f;
    c.DrawPicture("ship", shipX, cy, 300 * k, 190 * k, 0, kWhite);
    for (int i = 0; i < 4; ++i) {
        const float y = cy + (i - 1.5f) * 120 * k;
        const float ex = box.left + box.width * 0.8f + Wave(t, 3, i * 0.3) * 20 * k;
        c.DrawPicture(kEnemies[i], ex, y, 110 * k, 110 * k,
                      static_cast<float>(t * 40 * (i % 2 ? 1 : -1)), kWhite);
        // The fraction of the flight done, from 0 up to 1, then starting again. The 0.27 per
        // colour staggers the shots.
        const double travel = std::fmod(t * 0.9 + i * 0.27, 1.0);
        // The bullet starts 150k right of the ship's centre and ends 70k short of the enemy (220 -
        // 150). It follows ex, so it still meets an enemy that is swaying.
        const float bx = shipX + 150 * k + static_cast<float>(travel) * (ex - shipX - 220 * k);
        const float by = cy + (y - cy) * static_cast<float>(travel);
        c.DrawPicture(kBullets[i], bx, by, 70 * k, 28 * k, 0, kWhite);
    }
}

// The extra life: the wrecked run comes back inside a shield, for gems.
void ExtraLife(Canvas& c, const AdCard::Box& box, double t, float k) {
    Backdrop(c, box, k);
    const float cx = box.left + box.width / 2;
    const float cy = box.top + box.height * 0.56f;
    // One pulse, from 0.94 to 1.06, drives both ring and heart, which keeps them beating together.
    const float pulse = 1 + 0.06f * Wave(t, 1.2);
    c.DrawPicture("ship", cx - 260 * k, cy, 320 * k, 200 * k, 0, kWhite);
    c.DrawPicture("shield_ring", cx - 260 * k, cy, 420 * k * pulse, 420 * k * pulse, 0,
                  kWhite.WithAlpha(0.85f));
    c.DrawPicture("icon_heart", cx + 120 * k, cy - 30 * k, 150 * k * pulse, 150 * k * pulse, 0,
                  kWhite);
    for (int i = 0; i < 3; ++i) {
        const float gx = cx + (200 + i * 110) * k;
        c.DrawPicture("gem", gx, cy + 110 * k + Wave(t, 1.6, i * 0.3) * 8 * k, 80 * k, 80 * k, 0,
                      kWhite);
    }
    // Each label sits centred under its gem.
    const char* const kCounts[3] = {"x1", "x2", "x4"};
    for (int i = 0; i < 3; ++i) {
        const float gx = cx + (200 + i * 110) * k;
        c.DrawText(kCounts[i], gx - 55 * k, cy + 160 * k, 110 * k, 60 * k, 34 * k, kLabel,
                   TextAlign::Center, true);
    }
}

// The ship showcase: the fleet's ships in their selection frames.
void Fleet(Canvas& c, const AdCard::Box& box, double t, float k) {
    Backdrop(c, box, k);
    const float cx = box.left + box.width / 2;
    const float cy = box.top + box.height * 0.56f;
    for (int i = 0; i < 3; ++i) {
        const float x = cx + (i - 1) * 360 * k;
        const float lift = Wave(t, 2.8, i * 0.33) * 14 * k;
        // The highlight moves on every 1.2 of t and comes back to the first ship after 3.6.
        const bool chosen = static_cast<int>(t / 1.2) % 3 == i;
        c.DrawPicture("ship_frame", x, cy + lift, 300 * k, 300 * k, 0,
                      chosen ? kGold : kWhite.WithAlpha(0.6f));
        // The middle ship keeps its own colours; the left one is tinted half blue and the right
        // one half green.
        c.DrawPicture("ship", x, cy + lift, 230 * k, 145 * k, 0,
                      i == 1 ? kWhite : kBulletColours[i == 0 ? 1 : 2].Mix(kWhite, 0.5f));
        // Drawn for all three ships, but at zero alpha unless the ship is the chosen one.
        c.DrawPicture("muzzle_flash", x + 130 * k, cy + lift, 60 * k, 60 * k, 0,
                      kWhite.WithAlpha(chosen ? 1.0f : 0.0f));
    }
}

// The game's icon: the ship on a blue card.
void Icon(Canvas& c, float left, float top, float size, float lift) {
    // The sliced card is placed by its top left corner and the ship by its centre, hence the added
    // half size. Only the ship moves with lift.
    c.DrawPictureSliced("card_blue", left, top, size, size, kSlice, kWhite);
    c.DrawPicture("ship", left + size / 2, top + size / 2 + lift, size * 0.8f, size * 0.5f, 0,
                  kWhite);
}

} // namespace

std::vector<engine::HouseAdvert> GameAdverts::Adverts() {
    return {{"BulletShop", "Power up your bullets",
             "Pause a run and upgrade any colour in the bullet shop", Shop},
            {"Colours", "Match the colour",
             "Each enemy breaks only under bullets of its own colour", Colours},
            {"ExtraLife", "One more life", "Lost your ship? Come back shielded for a few gems",
             ExtraLife},
            {"Fleet", "Meet the fleet", "Try every ship of the fleet in the showcase", Fleet}};
}

engine::AdvertisedApp GameAdverts::App() {
    return {"Chroma Strike", "\u2605\u2605\u2605\u2605\u2605  Free  ·  Space shooter", Icon,
            "button_green", kSlice};
}

namespace {
// Must stay at namespace scope: its constructor does the registering, with no call from elsewhere
// in this file.
const engine::HouseAdvertTable registration{GameAdverts::App(), GameAdverts::Adverts()};
} // namespace
