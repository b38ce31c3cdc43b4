#include "engine/ads/AdCard.h"

#include "engine/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The colours of the service's own frame, apart from the game's look so the card reads as the
// network's.
const Color kBackdrop = Color::Hex(0x05070f);
const Color kBadge = Color::Hex(0xffc93c);
const Color kInk = Color::Hex(0x0b0d17);
const Color kChrome = Color::Hex(0x1b1f30);
const Color kWhite = Color::White();
const Color kMuted = Color::Hex(0xc8d0e8);
const Color kBulletColours[4] = {Color::Hex(0xff4a4a), Color::Hex(0x3d8bff), Color::Hex(0x3dff6a),
                                 Color::Hex(0xffd83d)};
const char* const kBullets[4] = {"bullet_red", "bullet_blue", "bullet_green", "bullet_yellow"};
const char* const kEnemies[4] = {"enemy_ball", "enemy_square", "enemy_triangle", "enemy_rectangle"};
const char* const kCards[4] = {"card_red", "card_blue", "card_green", "card_yellow"};
constexpr int kSlice = 24;

int SecondsLeft(double seconds) {
    return static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-6));
}

float Wave(double t, double period, double phase = 0) {
    return static_cast<float>(std::sin((t / period + phase) * 2 * kPi));
}

// The house advert's picture: a scene of the feature in the box, animated by `t`.
void DrawFeature(Canvas& c, int feature, const AdCard::Box& box, double t, float k) {
    const float cx = box.left + box.width / 2;
    const float cy = box.top + box.height * 0.56f;
    c.DrawPicture("star_field", cx, box.top + box.height / 2, box.width * 1.1f, box.height * 1.1f,
                  0, kWhite.WithAlpha(0.9f));
    c.DrawPicture("planet_3", box.left + box.width * 0.12f, box.top + box.height * 0.9f, 420 * k,
                  420 * k, 0, kWhite);
    c.DrawPicture("planet_5", box.left + box.width * 0.9f, box.top + box.height * 0.62f, 120 * k,
                  120 * k, 0, kWhite);
    switch (feature) {
    case 0: { // The bullet shop: four colour cards, each with its level going up.
        for (int i = 0; i < 4; ++i) {
            const float x = cx + (i - 1.5f) * 250 * k;
            const float y = cy - 20 * k + Wave(t, 2.4, i * 0.25) * 10 * k;
            c.DrawPictureSliced(kCards[i], x - 100 * k, y - 140 * k, 200 * k, 280 * k, kSlice,
                                kWhite);
            c.DrawPicture(kBullets[i], x, y - 50 * k, 120 * k, 48 * k, 0, kWhite);
            const int level = 1 + (static_cast<int>(t / 1.5) + i) % 5;
            c.DrawText("Lv " + std::to_string(level), x - 100 * k, y + 10 * k, 200 * k, 50 * k,
                       34 * k, kWhite, TextAlign::Center, true);
            c.DrawPicture("icon_upgrade", x, y + 84 * k, 64 * k, 64 * k, 0, kWhite);
        }
        break;
    }
    case 1: { // The colours: the ship fires each colour at the enemy of that colour.
        const float shipX = box.left + box.width * 0.2f;
        c.DrawPicture("ship", shipX, cy, 300 * k, 190 * k, 0, kWhite);
        for (int i = 0; i < 4; ++i) {
            const float y = cy + (i - 1.5f) * 120 * k;
            const float ex = box.left + box.width * 0.8f + Wave(t, 3, i * 0.3) * 20 * k;
            c.DrawPicture(kEnemies[i], ex, y, 110 * k, 110 * k,
                          static_cast<float>(t * 40 * (i % 2 ? 1 : -1)), kWhite);
            const double travel = std::fmod(t * 0.9 + i * 0.27, 1.0);
            const float bx = shipX + 150 * k + static_cast<float>(travel) * (ex - shipX - 220 * k);
            const float by = cy + (y - cy) * static_cast<float>(travel);
            c.DrawPicture(kBullets[i], bx, by, 70 * k, 28 * k, 0, kWhite);
        }
        break;
    }
    case 2: { // The extra life: the wrecked run comes back inside a shield, for gems.
        const float pulse = 1 + 0.06f * Wave(t, 1.2);
        c.DrawPicture("ship", cx - 260 * k, cy, 320 * k, 200 * k, 0, kWhite);
        c.DrawPicture("shield_ring", cx - 260 * k, cy, 420 * k * pulse, 420 * k * pulse, 0,
                      kWhite.WithAlpha(0.85f));
        c.DrawPicture("icon_heart", cx + 120 * k, cy - 30 * k, 150 * k * pulse, 150 * k * pulse, 0,
                      kWhite);
        for (int i = 0; i < 3; ++i) {
            const float gx = cx + (200 + i * 110) * k;
            c.DrawPicture("gem", gx, cy + 110 * k + Wave(t, 1.6, i * 0.3) * 8 * k, 80 * k, 80 * k,
                          0, kWhite);
        }
        c.DrawText("x1  x2  x4", cx + 150 * k, cy + 160 * k, 360 * k, 60 * k, 34 * k, kMuted,
                   TextAlign::Center, true);
        break;
    }
    default: { // The sprite-pack showcase: multi-part ships in their selection frames.
        for (int i = 0; i < 3; ++i) {
            const float x = cx + (i - 1) * 360 * k;
            const float lift = Wave(t, 2.8, i * 0.33) * 14 * k;
            const bool chosen = static_cast<int>(t / 1.2) % 3 == i;
            c.DrawPicture("ship_frame", x, cy + lift, 300 * k, 300 * k, 0,
                          chosen ? kBadge : kWhite.WithAlpha(0.6f));
            c.DrawPicture("ship", x, cy + lift, 230 * k, 145 * k, 0,
                          i == 1 ? kWhite : kBulletColours[i == 0 ? 1 : 2].Mix(kWhite, 0.5f));
            c.DrawPicture("muzzle_flash", x + 130 * k, cy + lift, 60 * k, 60 * k, 0,
                          kWhite.WithAlpha(chosen ? 1.0f : 0.0f));
        }
        break;
    }
    }
}

void Pill(Canvas& c, float left, float top, float w, float h, Color color) {
    // A rounded pill from a wide bar and two round ends; the bar stays a pixel inside the ends'
    // soft rims so no seam shows where they meet.
    c.FillRect(left + h / 2, top + 1, w - h, h - 2, color);
    c.DrawPicture("circle", left + h / 2, top + h / 2, h, h, 0, color);
    c.DrawPicture("circle", left + w - h / 2, top + h / 2, h, h, 0, color);
}

} // namespace

const char* AdCard::Headline(int feature) {
    switch (feature) {
    case 0:
        return "Power up your bullets";
    case 1:
        return "Match the colour";
    case 2:
        return "One more life";
    default:
        return "Meet the fleet";
    }
}

const char* AdCard::Tagline(int feature) {
    switch (feature) {
    case 0:
        return "Pause a run and upgrade any colour in the bullet shop";
    case 1:
        return "Each enemy breaks only under bullets of its own colour";
    case 2:
        return "Lost your ship? Come back shielded for a few gems";
    default:
        return "Multi-part ships in the sprite-pack showcase";
    }
}

AdCard::Corner AdCard::CornerOf(const AdCardView& view) {
    if (view.elapsed + 1e-9 >= view.length) {
        return Corner::Close;
    }
    if (!view.skippable) {
        return Corner::Countdown;
    }
    return view.elapsed + 1e-9 >= view.skipAfter ? Corner::Skip : Corner::SkipCountdown;
}

AdCard::Box AdCard::CornerButton(int width, int height) {
    const float k = static_cast<float>(height) / 1080.0f;
    const float w = 220 * k, h = 84 * k;
    return {static_cast<float>(width) - w - 36 * k, 36 * k, w, h};
}

AdCard::Box AdCard::Banner(int width, int height, BannerPosition position) {
    // A desktop leaderboard banner, 728 x 90 on a 1080-line screen: at the bottom it stays in
    // the gap between the pause panel's left column and its right edge.
    const float k = static_cast<float>(height) / 1080.0f;
    const float w = std::min(static_cast<float>(width), 728 * k), h = 90 * k;
    const float left = (static_cast<float>(width) - w) / 2;
    const float top = position == BannerPosition::TopCenter ? 0 : static_cast<float>(height) - h;
    return {left, top, w, h};
}

void AdCard::DrawCard(Canvas& c, const AdCardView& view) {
    const int feature = std::clamp(view.feature, 0, kFeatures - 1);
    const float W = static_cast<float>(c.Width()), H = static_cast<float>(c.Height());
    const float k = H / 1080.0f;
    c.FillRect(0, 0, W, H, kBackdrop);

    // The advert itself, in the upper part of the screen.
    const Box stage{0, 0, W, H * 0.74f};
    DrawFeature(c, feature, stage, view.elapsed, k);
    c.DrawText(Headline(feature), 0, 112 * k, W, 90 * k, 72 * k, kWhite, TextAlign::Center, true);

    // The end card: a short thanks over the stilled advert.
    if (CornerOf(view) == Corner::Close) {
        c.FillRect(0, 0, W, stage.height, Color::Hex(0x05070f, 0.8f));
        c.DrawText(view.skippable ? "Thanks for watching" : "Reward earned", 0,
                   stage.height / 2 - 60 * k, W, 120 * k, 84 * k, kBadge, TextAlign::Center, true);
        c.DrawText("Chroma Strike  ·  " + std::string(Headline(feature)), 0,
                   stage.height / 2 + 60 * k, W, 60 * k, 36 * k, kMuted, TextAlign::Center);
    }

    // The network's chrome: the sponsor badge and the time left.
    Pill(c, 36 * k, 36 * k, 84 * k, 52 * k, kBadge);
    c.DrawText("Ad", 36 * k, 36 * k, 84 * k, 52 * k, 30 * k, kInk, TextAlign::Center, true);
    const int left = SecondsLeft(view.length - view.elapsed);
    Pill(c, 132 * k, 36 * k, 300 * k, 52 * k, kChrome);
    c.DrawText(left > 0
                   ? "Sponsored  ·  0:" + std::string(left < 10 ? "0" : "") + std::to_string(left)
                   : std::string("Sponsored"),
               132 * k, 36 * k, 300 * k, 52 * k, 26 * k, kWhite, TextAlign::Center);

    // The corner button.
    const Box b = CornerButton(c.Width(), c.Height());
    switch (CornerOf(view)) {
    case Corner::SkipCountdown:
        Pill(c, b.left, b.top, b.width, b.height, kChrome);
        c.DrawText("Skip in " + std::to_string(SecondsLeft(view.skipAfter - view.elapsed)), b.left,
                   b.top, b.width, b.height, 30 * k, kMuted, TextAlign::Center);
        break;
    case Corner::Skip:
        Pill(c, b.left, b.top, b.width, b.height, Color::Hex(0xf2f4fa));
        c.DrawText("Skip  \u25B6", b.left, b.top, b.width, b.height, 32 * k, kInk,
                   TextAlign::Center, true);
        break;
    case Corner::Countdown: {
        Pill(c, b.left, b.top, b.width, b.height, kChrome);
        c.DrawText("Reward in " + std::to_string(left), b.left, b.top, b.width, b.height, 28 * k,
                   kWhite, TextAlign::Center);
        break;
    }
    case Corner::Close:
        Pill(c, b.left, b.top, b.width, b.height, Color::Hex(0xf2f4fa));
        c.DrawText("Close  \u2715", b.left, b.top, b.width, b.height, 32 * k, kInk,
                   TextAlign::Center, true);
        break;
    }

    // The app's strip: icon, name, line and a call to play.
    const float stripTop = stage.height;
    const float stripH = H - stripTop - 14 * k;
    c.FillRect(0, stripTop, W, stripH + 14 * k, Color::Hex(0x10142a));
    const float icon = stripH * 0.62f;
    const float iconLeft = 90 * k;
    const float iconTop = stripTop + (stripH - icon) / 2;
    c.DrawPictureSliced("card_blue", iconLeft, iconTop, icon, icon, kSlice, kWhite);
    c.DrawPicture("ship", iconLeft + icon / 2, iconTop + icon / 2, icon * 0.8f, icon * 0.5f, 0,
                  kWhite);
    const float textLeft = iconLeft + icon + 40 * k;
    c.DrawText("Chroma Strike", textLeft, iconTop, W * 0.5f, icon * 0.45f, 48 * k, kWhite,
               TextAlign::Left, true);
    c.DrawText(Tagline(feature), textLeft, iconTop + icon * 0.45f, W * 0.55f, icon * 0.3f, 28 * k,
               kMuted, TextAlign::Left);
    c.DrawText("\u2605\u2605\u2605\u2605\u2605  Free  ·  Space shooter", textLeft,
               iconTop + icon * 0.75f, W * 0.5f, icon * 0.25f, 24 * k, kBadge, TextAlign::Left);
    const float ctaW = 330 * k, ctaH = 104 * k;
    const float ctaLeft = W - ctaW - 90 * k, ctaTop = stripTop + (stripH - ctaH) / 2;
    c.DrawPictureSliced("button_green", ctaLeft, ctaTop, ctaW, ctaH, kSlice, kWhite);
    c.DrawText("PLAY NOW", ctaLeft, ctaTop, ctaW, ctaH, 40 * k, kWhite, TextAlign::Center, true);

    // The progress of the video along the bottom edge.
    const float progress =
        view.length > 0 ? static_cast<float>(std::clamp(view.elapsed / view.length, 0.0, 1.0))
                        : 1.0f;
    c.FillRect(0, H - 14 * k, W, 14 * k, Color::Hex(0x2a2f45));
    c.FillRect(0, H - 14 * k, W * progress, 14 * k, kBadge);
}

void AdCard::DrawBanner(Canvas& c, BannerPosition position, int feature, double clock) {
    feature = std::clamp(feature, 0, kFeatures - 1);
    const Box b = Banner(c.Width(), c.Height(), position);
    const float k = b.height / 120.0f; // laid out on a 120-unit strip, drawn at the box's size
    c.FillRect(b.left, b.top, b.width, b.height, Color::Hex(0xf4f6fb));
    c.FillRect(b.left, b.top, b.width, 3 * k, kBadge);
    // The network's small sponsor mark in the corner.
    c.FillRect(b.left, b.top + 3 * k, 44 * k, 26 * k, kBadge);
    c.DrawText("Ad", b.left, b.top + 3 * k, 44 * k, 26 * k, 18 * k, kInk, TextAlign::Center, true);

    const float icon = 84 * k;
    const float iconLeft = b.left + 58 * k, iconTop = b.top + (b.height - icon) / 2 + 4 * k;
    c.DrawPictureSliced("card_blue", iconLeft, iconTop, icon, icon, kSlice, kWhite);
    const float bob = Wave(clock, 2.0) * 4 * k;
    c.DrawPicture("ship", iconLeft + icon / 2, iconTop + icon / 2 + bob, icon * 0.8f, icon * 0.5f,
                  0, kWhite);
    const float ctaW = 170 * k, ctaH = 64 * k;
    const float ctaLeft = b.left + b.width - ctaW - 24 * k, ctaTop = b.top + (b.height - ctaH) / 2;
    // The texts keep clear of the call to play: the headline goes when the line is too long.
    const float textLeft = iconLeft + icon + 22 * k;
    const float textW = ctaLeft - textLeft - 16 * k;
    std::string title = std::string("Chroma Strike  ·  ") + Headline(feature);
    if (static_cast<float>(c.MeasureText(title, 30 * k, true).first) > textW) {
        title = "Chroma Strike";
    }
    c.DrawText(title, textLeft, b.top + 14 * k, textW, 48 * k, 30 * k, kInk, TextAlign::Left, true);
    // The line shrinks to its room rather than run under the call to play.
    const float lineSize = c.FittingTextSize(Tagline(feature), 22 * k, textW);
    c.DrawText(Tagline(feature), textLeft, b.top + 60 * k, textW, 40 * k, lineSize,
               Color::Hex(0x4a5170), TextAlign::Left);
    c.DrawPictureSliced("button_green", ctaLeft, ctaTop, ctaW, ctaH, kSlice, kWhite);
    c.DrawText("PLAY", ctaLeft, ctaTop, ctaW, ctaH, 30 * k, kWhite, TextAlign::Center, true);
}

} // namespace engine
