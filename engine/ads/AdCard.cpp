#include "engine/ads/AdCard.h"

#include "engine/ads/HouseAdverts.h"
#include "engine/render/Canvas.h"
#include "engine/render/FocusRing.h"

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

int SecondsLeft(double seconds) {
    return static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-6));
}

float Wave(double t, double period, double phase = 0) {
    return static_cast<float>(std::sin((t / period + phase) * 2 * kPi));
}

void Pill(Canvas& c, float left, float top, float w, float h, Color color) {
    // A rounded pill from a wide bar and two round ends; the bar stays a pixel inside the ends'
    // soft rims so no seam shows where they meet.
    c.FillRect(left + h / 2, top + 1, w - h, h - 2, color);
    c.DrawPicture("circle", left + h / 2, top + h / 2, h, h, 0, color);
    c.DrawPicture("circle", left + w - h / 2, top + h / 2, h, h, 0, color);
}

} // namespace

void AdCard::DrawScreen(Canvas& canvas, const AdScreen& screen) {
    if (screen.banner) {
        DrawBanner(canvas, screen.banner->position, screen.banner->feature, screen.banner->clock);
    }
    if (screen.card) {
        DrawCard(canvas, *screen.card);
        if (screen.card->ring) {
            const Box b = CornerButton(canvas.Width(), canvas.Height());
            FocusRing::Draw(canvas, {b.left, b.top, b.width, b.height},
                            static_cast<float>(canvas.Height()) / 180);
        }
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
    const HouseAdvert* advert = HouseAdverts::At(view.feature);
    const AdvertisedApp& app = HouseAdverts::App();
    const std::string headline = advert ? advert->headline : std::string();
    const float W = static_cast<float>(c.Width()), H = static_cast<float>(c.Height());
    const float k = H / 1080.0f;
    c.FillRect(0, 0, W, H, kBackdrop);

    // The advert itself, in the upper part of the screen.
    const Box stage{0, 0, W, H * 0.74f};
    if (advert && advert->scene) advert->scene(c, stage, view.elapsed, k);
    c.DrawText(headline, 0, 112 * k, W, 90 * k, 72 * k, kWhite, TextAlign::Center, true);

    // The end card: a short thanks over the stilled advert.
    if (CornerOf(view) == Corner::Close) {
        c.FillRect(0, 0, W, stage.height, Color::Hex(0x05070f, 0.8f));
        c.DrawText(view.skippable ? "Thanks for watching" : "Reward earned", 0,
                   stage.height / 2 - 60 * k, W, 120 * k, 84 * k, kBadge, TextAlign::Center, true);
        c.DrawText(app.name + "  ·  " + headline, 0, stage.height / 2 + 60 * k, W, 60 * k, 36 * k,
                   kMuted, TextAlign::Center);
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
    if (app.icon) app.icon(c, iconLeft, iconTop, icon, 0);
    const float textLeft = iconLeft + icon + 40 * k;
    c.DrawText(app.name, textLeft, iconTop, W * 0.5f, icon * 0.45f, 48 * k, kWhite, TextAlign::Left,
               true);
    c.DrawText(advert ? advert->tagline : std::string(), textLeft, iconTop + icon * 0.45f,
               W * 0.55f, icon * 0.3f, 28 * k, kMuted, TextAlign::Left);
    c.DrawText(app.praise, textLeft, iconTop + icon * 0.75f, W * 0.5f, icon * 0.25f, 24 * k, kBadge,
               TextAlign::Left);
    const float ctaW = 330 * k, ctaH = 104 * k;
    const float ctaLeft = W - ctaW - 90 * k, ctaTop = stripTop + (stripH - ctaH) / 2;
    if (!app.button.empty())
        c.DrawPictureSliced(app.button, ctaLeft, ctaTop, ctaW, ctaH, app.buttonBorder, kWhite);
    c.DrawText("PLAY NOW", ctaLeft, ctaTop, ctaW, ctaH, 40 * k, kWhite, TextAlign::Center, true);

    // The progress of the video along the bottom edge.
    const float progress =
        view.length > 0 ? static_cast<float>(std::clamp(view.elapsed / view.length, 0.0, 1.0))
                        : 1.0f;
    c.FillRect(0, H - 14 * k, W, 14 * k, Color::Hex(0x2a2f45));
    c.FillRect(0, H - 14 * k, W * progress, 14 * k, kBadge);
}

void AdCard::DrawBanner(Canvas& c, BannerPosition position, int feature, double clock) {
    const HouseAdvert* advert = HouseAdverts::At(feature);
    const AdvertisedApp& app = HouseAdverts::App();
    const std::string tagline = advert ? advert->tagline : std::string();
    const Box b = Banner(c.Width(), c.Height(), position);
    const float k = b.height / 120.0f; // laid out on a 120-unit strip, drawn at the box's size
    c.FillRect(b.left, b.top, b.width, b.height, Color::Hex(0xf4f6fb));
    c.FillRect(b.left, b.top, b.width, 3 * k, kBadge);
    // The network's small sponsor mark in the corner.
    c.FillRect(b.left, b.top + 3 * k, 44 * k, 26 * k, kBadge);
    c.DrawText("Ad", b.left, b.top + 3 * k, 44 * k, 26 * k, 18 * k, kInk, TextAlign::Center, true);

    const float icon = 84 * k;
    const float iconLeft = b.left + 58 * k, iconTop = b.top + (b.height - icon) / 2 + 4 * k;
    if (app.icon) app.icon(c, iconLeft, iconTop, icon, Wave(clock, 2.0) * 4 * k);
    const float ctaW = 170 * k, ctaH = 64 * k;
    const float ctaLeft = b.left + b.width - ctaW - 24 * k, ctaTop = b.top + (b.height - ctaH) / 2;
    // The texts keep clear of the call to play: the headline goes when the line is too long.
    const float textLeft = iconLeft + icon + 22 * k;
    const float textW = ctaLeft - textLeft - 16 * k;
    std::string title = app.name + "  ·  " + (advert ? advert->headline : std::string());
    if (static_cast<float>(c.MeasureText(title, 30 * k, true).first) > textW) {
        title = app.name;
    }
    c.DrawText(title, textLeft, b.top + 14 * k, textW, 48 * k, 30 * k, kInk, TextAlign::Left, true);
    // The line shrinks to its room rather than run under the call to play.
    const float lineSize = c.FittingTextSize(tagline, 22 * k, textW);
    c.DrawText(tagline, textLeft, b.top + 60 * k, textW, 40 * k, lineSize, Color::Hex(0x4a5170),
               TextAlign::Left);
    if (!app.button.empty())
        c.DrawPictureSliced(app.button, ctaLeft, ctaTop, ctaW, ctaH, app.buttonBorder, kWhite);
    c.DrawText("PLAY", ctaLeft, ctaTop, ctaW, ctaH, 30 * k, kWhite, TextAlign::Center, true);
}

} // namespace engine
