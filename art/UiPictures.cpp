/*
 * Paints the interface pictures in code, one function for each kind, and registers them by name. A
 * Painter fills shapes in order, so later fills lie over earlier ones, and Finish yields the
 * Image. AddTo pairs names with these functions in a batch and hands the batch to the library at
 * its end; the registration object at the bottom gives AddTo to the engine. Coordinates are
 * picture pixels with y growing downwards.
 */
#include "art/UiPictures.h"

#include "art/Palette.h"
#include "engine/render/Painter.h"
#include "engine/render/PictureBatch.h"
#include "engine/render/PictureLibrary.h"

#include <algorithm>
#include <string>

using engine::Color;
using engine::Image;
using engine::Painter;
using engine::PictureLibrary;

namespace {

using P = Painter;

// Box takes a centre, half sizes and a corner radius, so the outer box covers 48 ± 47, or 1 to 95.
// Radius shrinks with half size (47/20, 44/17, 43/16), which keeps the corner arcs concentric.
// They end at pixel 21, inside PanelBorder's 24; a larger radius must still fit there or slicing
// stretches the curve.
Image Panel() {
    P p(96, 96);
    p.Fill(P::Box(48, 48, 47, 47, 20), Color::Hex(0x0b1026, 0.92f));
    p.Fill(P::Box(48, 48, 44, 44, 17),
           P::Vertical(Color::Hex(0x1c2a5c, 0.94f), Color::Hex(0x0f1738, 0.94f), 4, 92));
    p.Fill(P::Outline(P::Box(48, 48, 43, 43, 16), 1.6f), Color::Hex(0x6fd3ff));
    return p.Finish();
}

// The outer corners end at 1 + 18 = 19 pixels and the gloss's round ends at 10 + 9 = 19, both
// inside ButtonBorder's 20, so slicing leaves them unstretched.
Image Button(Color top, Color bottom, Color border) {
    P p(128, 64);
    p.Fill(P::Box(64, 32, 63, 31, 18), Color::Hex(0x0b1026));
    p.Fill(P::Box(64, 32, 60, 28, 15), P::Vertical(top, bottom, 4, 60));
    // A glossy upper half.
    p.Fill(P::Box(64, 19, 54, 10, 9), Color{1, 1, 1, 0.18f});
    p.Fill(P::Outline(P::Box(64, 32, 60, 28, 15), 1.4f), border);
    return p.Finish();
}

// The pause and end-screen frame: dark glass with a double cyan rim and bright corner ticks.
// Everything that must not stretch sits within the 24-pixel corners of the slicing.
Image Frame() {
    P p(128, 128);
    p.Fill(P::Box(64, 64, 63, 63, 22), Color::Hex(0x050918, 0.96f));
    p.Fill(P::Box(64, 64, 60, 60, 19),
           P::Vertical(Color::Hex(0x1a2a5e, 0.97f), Color::Hex(0x0a1230, 0.97f), 4, 124));
    p.Fill(P::Outline(P::Box(64, 64, 59, 59, 18), 1.8f), Color::Hex(0x6fd3ff));
    p.Fill(P::Outline(P::Box(64, 64, 54, 54, 14), 0.8f), Color::Hex(0x6fd3ff, 0.35f));
    // A shape gives a distance that is large outside it. This one is far outside everywhere, an
    // empty start for the unions below.
    P::Shape ticks = [](float, float) { return 1e9f; };
    for (int i = 0; i < 4; ++i) {
        // The bits of i pick the corner: i = 1 gives sx = 1, sy = -1, the top right. There the
        // ring's centre is (105, 23) and the clipping box spans x 105 to 125 and y 3 to 23,
        // leaving just the quarter arc that lies on the rim's own corner.
        float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        float cx = 64 + sx * 59, cy = 64 + sy * 59;
        ticks = P::Union(ticks, P::Intersect(P::Ring(cx - sx * 18, cy - sy * 18, 18, 2.2f),
                                             P::Box(cx - sx * 8, cy - sy * 8, 10, 10)));
    }
    p.Fill(ticks, Color::Hex(0xcff6ff));
    return p.Finish();
}

// A colour-coded card of the bullet shop: dark face, rim and bottom glow in the colour.
Image Card(Color accent) {
    P p(96, 96);
    p.Fill(P::Box(48, 48, 47, 47, 18), Color::Hex(0x050918));
    p.Fill(P::Box(48, 48, 44, 44, 15), [accent](float, float y) {
        // Squaring t holds the accent back towards the bottom: halfway down, at y = 48, t is 0.5
        // and only a quarter of the accent is mixed in.
        float t = std::clamp((y - 4) / 88, 0.0f, 1.0f);
        return Color::Hex(0x141c3e).Mix(accent.Scaled(0.45f), t * t).WithAlpha(1);
    });
    p.Fill(P::Box(48, 20, 38, 10, 9), Color{1, 1, 1, 0.07f});
    p.Fill(P::Outline(P::Box(48, 48, 44, 44, 15), 1.8f), accent);
    return p.Finish();
}

// A colour's mark: the shape of the enemy it hurts (a ball, a square, a triangle pointing left,
// a bar) filled with the colour on a dark rim, so the mark tells the colour by shape as well.
Image Mark(size_t row, Color colour) {
    // The row is the colour's index in kPaintedColours, so reordering that table changes which
    // shape a colour gets. Rows from 3 up share the bar.
    P p(64, 64);
    P::Shape shape;
    switch (row) {
    case 0:
        shape = P::Circle(32, 32, 24);
        break;
    case 1:
        shape = P::Box(32, 32, 22, 22, 5);
        break;
    case 2:
        shape = P::Grow(P::Polygon({{8, 32}, {56, 8}, {56, 56}}), 2);
        break;
    default:
        shape = P::Box(32, 32, 27, 13, 5);
        break;
    }
    // The rim reaches 4 pixels past the shape. The bar is the tightest fit: 32 ± (27 + 4) runs
    // from 1 to 63 in a 64-pixel picture, so a wider shape would be cut off.
    p.Fill(P::Grow(shape, 4), Color::Hex(0x050918));
    p.Fill(shape, P::Vertical(colour.Mix(Color::White(), 0.35f), colour, 8, 56));
    p.Fill(P::Outline(shape, 1.4f), Color::White().Mix(colour, 0.4f));
    return p.Finish();
}

// Rounded bar pictures: the track behind a timer bar, and a white fill that its colour tints.
Image BarTrack() {
    P p(256, 32);
    // A radius equal to the half height turns the ends into half circles.
    p.Fill(P::Box(128, 16, 127, 15, 15), Color::Hex(0x050918, 0.85f));
    p.Fill(P::Outline(P::Box(128, 16, 125, 13, 13), 1.2f), Color::Hex(0x55648a));
    return p.Finish();
}

Image BarFill() {
    P p(256, 32);
    // Half sizes 124 by 12 sit one pixel inside the track's outline of 125 by 13, so both pictures
    // must keep the same canvas size to line up.
    p.Fill(P::Box(128, 16, 124, 12, 12), P::Vertical(Color::White(), Color::Hex(0xb8c4dc), 4, 28));
    p.Fill(P::Box(128, 10, 118, 3, 3), Color{1, 1, 1, 0.6f});
    return p.Finish();
}

// Shared by both sound icons, so the speaker stays put when one replaces the other. The box ends
// at x = 24 and the cone starts at 20; the overlap avoids a seam.
P::Shape Speaker() {
    return P::Union(P::Box(17, 32, 7, 9, 2), P::Polygon({{20, 25}, {34, 12}, {34, 52}, {20, 39}}));
}

Image SoundOn() {
    P p(64, 64);
    // Each box keeps only the right-hand part of its ring: the first starts at x = 40, while the
    // ring's centre is at 34.
    auto waves = P::Union(P::Intersect(P::Ring(34, 32, 11, 2.5f), P::Box(52, 32, 12, 20)),
                          P::Intersect(P::Ring(34, 32, 21, 2.5f), P::Box(56, 32, 14, 26)));
    p.Fill(P::Union(Speaker(), waves), Color::White());
    return p.Finish();
}

Image SoundOff() {
    P p(64, 64);
    auto cross = P::Union(P::Capsule(42, 24, 56, 40, 2.8f), P::Capsule(56, 24, 42, 40, 2.8f));
    p.Fill(P::Union(Speaker(), cross), Color::White());
    return p.Finish();
}

Image Pause() {
    P p(64, 64);
    p.Fill(P::Union(P::Box(22, 32, 6, 20, 2), P::Box(42, 32, 6, 20, 2)), Color::White());
    return p.Finish();
}

Image Close() {
    P p(64, 64);
    p.Fill(P::Union(P::Capsule(16, 16, 48, 48, 5), P::Capsule(48, 16, 16, 48, 5)), Color::White());
    return p.Finish();
}

Image LevelUp() {
    P p(64, 64);
    p.Fill(P::Polygon({{32, 6}, {56, 32}, {42, 32}, {42, 58}, {22, 58}, {22, 32}, {8, 32}}),
           Color::White());
    return p.Finish();
}

Image Play() {
    P p(64, 64);
    // The triangle's centroid is at x = (20 + 52 + 20) / 3, about 31, so it looks centred although
    // its bounds are not.
    p.Fill(P::Grow(P::Polygon({{20, 12}, {52, 32}, {20, 52}}), 2), Color::White());
    return p.Finish();
}

// A circular arrow.
Image Restart() {
    P p(64, 64);
    // The wedge starts at the ring's centre and opens a gap at the upper right; the arrowhead then
    // covers the gap's upper end.
    auto arc = P::Subtract(P::Ring(32, 34, 17, 4.5f), P::Polygon({{32, 34}, {64, 0}, {64, 30}}));
    p.Fill(P::Union(arc, P::Polygon({{42, 6}, {58, 20}, {38, 26}})), Color::White());
    return p.Finish();
}

Image Home() {
    P p(64, 64);
    auto roof = P::Grow(P::Polygon({{32, 8}, {58, 32}, {6, 32}}), 1.5f);
    // The door reaches y = 58, past the wall's bottom at 56, so no sill is left beneath it.
    auto house = P::Subtract(P::Union(roof, P::Box(32, 42, 17, 14, 2)), P::Box(32, 49, 6, 9, 1.5f));
    p.Fill(house, Color::White());
    return p.Finish();
}

// A film screen with a play mark, for the coin video.
Image Video() {
    P p(64, 64);
    // The play mark is a hole, so whatever lies behind the icon shows through it.
    auto screen = P::Subtract(P::Box(32, 32, 27, 20, 6),
                              P::Grow(P::Polygon({{26, 21}, {43, 32}, {26, 43}}), 1));
    p.Fill(screen, Color::White());
    return p.Finish();
}

// A finger's touch: a dot with two ripples.
Image Touch() {
    P p(96, 96);
    p.Fill(P::Ring(48, 48, 40, 3), Color{1, 1, 1, 0.45f});
    p.Fill(P::Ring(48, 48, 27, 3.5f), Color{1, 1, 1, 0.75f});
    // The glow goes down before the white dot, which would otherwise be tinted by it.
    p.Glow(P::Circle(48, 48, 13), Color::Hex(0x6fd3ff, 0.7f), 8);
    p.Fill(P::Circle(48, 48, 13), Color::White());
    return p.Finish();
}

Image Heart() {
    P p(64, 64);
    // At y = 30 the left circle's edge is at 22 - sqrt(13² - 6²), about 10.5, where the triangle
    // begins, so the sides join without a step.
    auto heart = P::Union(P::Union(P::Circle(22, 24, 13), P::Circle(42, 24, 13)),
                          P::Polygon({{10.5f, 30}, {53.5f, 30}, {32, 56}}));
    p.Fill(heart, Color::White());
    return p.Finish();
}

// Two chevrons pointing up.
Image Upgrade() {
    P p(64, 64);
    // Here y is the tip; the arms end 14 pixels lower.
    auto chevron = [](float y) {
        return P::Union(P::Capsule(14, y + 14, 32, y, 5), P::Capsule(32, y, 50, y + 14, 5));
    };
    p.Fill(P::Union(chevron(12), chevron(32)), Color::White());
    return p.Finish();
}

} // namespace

void UiPictures::AddTo(PictureLibrary& library) {
    engine::PictureBatch batch;
    batch.Add("panel", Panel);
    batch.Add("button", [=] {
        return Button(Color::Hex(0x4aa8ff), Color::Hex(0x1f4fd0), Color::Hex(0xbfe6ff));
    });
    batch.Add("button_disabled", [=] {
        return Button(Color::Hex(0x6b7080), Color::Hex(0x40434f), Color::Hex(0x9a9eab));
    });
    batch.Add("icon_sound_on", SoundOn);
    batch.Add("icon_sound_off", SoundOff);
    batch.Add("icon_pause", Pause);
    batch.Add("icon_close", Close);
    batch.Add("icon_level_up", LevelUp);
    batch.Add("button_green", [=] {
        return Button(Color::Hex(0x4ee89a), Color::Hex(0x139a55), Color::Hex(0xc6ffe0));
    });
    batch.Add("button_red", [=] {
        return Button(Color::Hex(0xff6b6b), Color::Hex(0xc21f3a), Color::Hex(0xffd0d0));
    });
    batch.Add("button_gold", [=] {
        return Button(Color::Hex(0xffd966), Color::Hex(0xd98a00), Color::Hex(0xfff2c0));
    });
    batch.Add("button_purple", [=] {
        return Button(Color::Hex(0xc77dff), Color::Hex(0x7a25c8), Color::Hex(0xecd2ff));
    });
    batch.Add("frame", Frame);
    // The shop's cards and the colour marks, in each palette.
    const char* const cards[4] = {"card_red", "card_blue", "card_green", "card_yellow"};
    // Card names pair with colours by index, so the table must keep the order red, blue, green,
    // yellow and hold no more than four entries.
    for (size_t i = 0; i < kPaintedColours.size(); ++i) {
        const PaintedColour& colour = kPaintedColours[i];
        // The red card is a touch lighter than the red bullet, so its rim reads on the dark face.
        const uint32_t card = i == 0 ? 0xff4a4a : colour.standard;
        // Capturing by value keeps the function valid after this turn of the loop, whenever the
        // batch calls it.
        batch.Add(cards[i], [=] { return Card(Color::Hex(card)); });
        // The colour-blind card takes its palette colour unchanged; the lighter red is for the
        // standard one only.
        batch.Add(cards[i] + std::string(kColourBlindSuffix),
                  [=] { return Card(Color::Hex(colour.colourBlind)); });
        batch.Add(colour.mark, [=] { return Mark(i, Color::Hex(colour.standard)); });
        batch.Add(colour.mark + std::string(kColourBlindSuffix),
                  [=] { return Mark(i, Color::Hex(colour.colourBlind)); });
    }
    batch.Add("bar_track", BarTrack);
    batch.Add("bar_fill", BarFill);
    batch.Add("icon_play", Play);
    batch.Add("icon_restart", Restart);
    batch.Add("icon_home", Home);
    batch.Add("icon_video", Video);
    batch.Add("icon_touch", Touch);
    batch.Add("icon_heart", Heart);
    batch.Add("icon_upgrade", Upgrade);
    batch.Add("white", [=] { return Image(1, 1, 0xffffffffu); });
    batch.Add("white_square", [=] { return Image(64, 64, 0xffffffffu); });
    // The library is touched only here, so each Add must come before this call.
    batch.MakeInto(library);
}

namespace {
// Constructed during static initialisation, so the group is registered without a call from other
// code.
const engine::PictureGroup registration{"UiPictures", UiPictures::AddTo, ART_PICTURE_CODE_KEY};
} // namespace
