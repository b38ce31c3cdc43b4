/*
 * Paints the flying things in code and adds them to the picture library by name. Each maker opens
 * a Painter of a fixed size, layers shapes on it from back to front (usually glow, dark rim,
 * coloured body, highlights) and returns the finished image. Shapes are functions of x and y that
 * are negative inside and positive outside, which is why they can be joined, intersected, grown
 * and outlined before any paint goes down. GamePictures::AddTo queues the makers in a batch, with
 * the enemies and coloured bullets once per palette, and then has the batch fill the library.
 */
#include "art/GamePictures.h"

#include "art/Palette.h"
#include "art/Tone.h"
#include "engine/render/Painter.h"
#include "engine/render/PictureBatch.h"
#include "engine/render/PictureLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>

using engine::Color;
using engine::Image;
using engine::Painter;
using engine::PictureLibrary;

namespace {

using P = Painter;
constexpr float Pi = std::numbers::pi_v<float>;

// The shared dark rim colour. A rim is made by filling a slightly grown copy of a shape first and
// the shape itself on top, so the order of those two fills matters.
const Color Outline = Color::Hex(0x0b1026);

// The ship points right, towards the enemies, with its cockpit near the nose.
Image Ship() {
    // The drawing is mirrored about y = 48, the middle of the canvas. A change to the upper half
    // needs its twin below, at 96 minus y.
    P p(160, 96);
    auto hull = P::Polygon({{154, 48},
                            {118, 35},
                            {74, 29},
                            {34, 32},
                            {16, 40},
                            {16, 56},
                            {34, 64},
                            {74, 67},
                            {118, 61}});
    auto wingTop = P::Polygon({{92, 36}, {58, 6}, {40, 6}, {46, 36}});
    auto wingBottom = P::Polygon({{92, 60}, {58, 90}, {40, 90}, {46, 60}});
    auto wings = P::Union(wingTop, wingBottom);
    auto nozzles = P::Union(P::Box(14, 40, 8, 6, 2), P::Box(14, 56, 8, 6, 2));
    // The parts are joined before they are grown, so the rim follows the outer silhouette and does
    // not cut across the places where wings and nozzles meet the hull.
    auto body = P::Union(P::Union(hull, wings), nozzles);

    // Engine flames behind the nozzles.
    p.Glow(P::Union(P::Capsule(4, 40, 10, 40, 3), P::Capsule(4, 56, 10, 56, 3)),
           Color::Hex(0xff9a2e, 0.9f), 10);
    p.Fill(P::Union(P::Capsule(3, 40, 10, 40, 3.5f), P::Capsule(3, 56, 10, 56, 3.5f)),
           Color::Hex(0xfff1a8));
    p.Fill(P::Grow(body, 2.5f), Outline);
    // The gradient runs from 6 to 90, the top and bottom of the wings. The other vertical
    // gradients here are fitted to their shapes in the same way, so moving a shape means moving
    // its gradient's ends too.
    p.Fill(wings, P::Vertical(Color::Hex(0x3d6fd8), Color::Hex(0x1d3a8a), 6, 90));
    p.Fill(P::Outline(P::Grow(wings, -3), 1.2f), Color::Hex(0x7fb6ff, 0.8f));
    // Wing tips light up in cyan.
    p.Fill(P::Intersect(wings, P::Union(P::Box(50, 8, 12, 5), P::Box(50, 88, 12, 5))),
           Color::Hex(0x3ff0ff));
    p.Fill(nozzles, Color::Hex(0x59627a));
    // The hull goes on after wings and nozzles so that it hides the wing roots, which reach inside
    // it.
    p.Fill(hull, P::Vertical(Color::Hex(0xf4f7ff), Color::Hex(0x9aa6c2), 29, 67));
    // A red stripe along the spine.
    p.Fill(P::Intersect(hull, P::Box(70, 48, 50, 2.5f)), Color::Hex(0xe8343f));
    auto cockpit = P::Ellipse(110, 48, 19, 9);
    p.Fill(P::Grow(cockpit, 2), Outline);
    p.Fill(cockpit, P::Vertical(Color::Hex(0x7ef3ff), Color::Hex(0x124a9c), 39, 57));
    p.Fill(P::Ellipse(106, 44, 9, 3), Color{1, 1, 1, 0.75f});
    return p.Finish();
}

// The selection frame drawn round a ship: four bright corner brackets.
Image ShipFrame() {
    P p(128, 128);
    // An empty shape to start from: the huge positive distance is outside everywhere, so the first
    // union simply yields the first capsule.
    P::Shape corners = [](float, float) { return 1e9f; };
    for (int i = 0; i < 4; ++i) {
        // The two low bits of i choose the corner. For i = 1 that is right and top: the corner
        // lies at (120, 8), and its strokes run inwards to (94, 8) and (120, 34).
        float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        float cx = 64 + sx * 56, cy = 64 + sy * 56;
        corners = P::Union(corners, P::Capsule(cx, cy, cx - sx * 26, cy, 3));
        corners = P::Union(corners, P::Capsule(cx, cy, cx, cy - sy * 26, 3));
    }
    p.Glow(corners, Color::Hex(0x3ff0ff, 0.6f), 7);
    p.Fill(corners, Color::Hex(0xbafcff));
    return p.Finish();
}

Image MuzzleFlash() {
    P p(64, 64);
    // Long tips alternate with points close to the centre, which gives four spikes. The sideways
    // ones are a little longer than the upright ones.
    auto star =
        P::Polygon({{62, 32}, {38, 26}, {32, 6}, {26, 26}, {4, 32}, {26, 38}, {32, 58}, {38, 38}});
    p.Glow(P::Circle(32, 32, 10), Color::Hex(0xffb23d, 0.8f), 22);
    p.Fill(star, Color::Hex(0xffd54a));
    p.Fill(P::Circle(32, 32, 9), P::Radial(Color::White(), Color::Hex(0xfff3b0), 32, 32, 9));
    return p.Finish();
}

// A jagged piece of hull, glowing where it broke off.
Image Debris() {
    P p(48, 48);
    auto piece = P::Polygon({{6, 18}, {20, 5}, {34, 10}, {43, 24}, {36, 40}, {18, 43}, {9, 32}});
    p.Glow(piece, Color::Hex(0xff7a1f, 0.55f), 5);
    p.Fill(P::Grow(piece, 1.5f), Outline);
    p.Fill(piece, P::Vertical(Color::Hex(0xb8c0d4), Color::Hex(0x4a5168), 5, 43));
    p.Fill(P::Capsule(14, 20, 30, 30, 2), Color::Hex(0xffb347));
    return p.Finish();
}

Image ShieldRing() {
    P p(160, 160);
    // Nearly clear in the middle and still only 0.22 opaque at the rim, because the ring is drawn
    // over the ship and must let it show through.
    p.Fill(P::Circle(80, 80, 66),
           P::Radial(Color::Hex(0x3ff0ff, 0.02f), Color::Hex(0x3ff0ff, 0.22f), 80, 80, 66));
    p.Glow(P::Ring(80, 80, 66, 3), Color::Hex(0x3fd8ff, 0.7f), 10);
    p.Fill(P::Ring(80, 80, 66, 3.5f), Color::Hex(0xd8fdff));
    return p.Finish();
}

// The ball's colours go through tone, all but the rim, so one painting serves both palettes. The
// sphere's lambda holds tone by reference and must not outlive this call.
Image EnemyBall(const Tone& tone) {
    P p(128, 128);
    p.Glow(P::Circle(64, 64, 54), tone(0xff3030, 0.45f), 9);
    p.Fill(P::Circle(64, 64, 57), Outline);
    p.Fill(P::Circle(64, 64, 54),
           P::Sphere([&tone](float, float) { return tone(0xff3b3b); }, 64, 64, 54, 0.5f));
    // A dark core with a hot centre makes the ball read as an enemy rather than a pickup.
    p.Fill(P::Ring(64, 64, 22, 3), tone(0x5a0b14, 0.75f));
    p.Fill(P::Circle(64, 64, 10), P::Radial(tone(0xfff0c0), tone(0xff8a3d), 64, 64, 10));
    return p.Finish();
}

Image EnemySquare(const Tone& tone) {
    P p(128, 128);
    p.Glow(P::Box(64, 64, 50, 50, 12), tone(0x3d7bff, 0.45f), 9);
    p.Fill(P::Box(64, 64, 54, 54, 14), Outline);
    p.Fill(P::Box(64, 64, 51, 51, 12), P::Vertical(tone(0x6aa0ff), tone(0x1c46c8), 13, 115));
    // The inner panel's gradient runs from dark to light, the reverse of the body's, so it looks
    // sunk into the square.
    p.Fill(P::Box(64, 64, 34, 34, 8), P::Vertical(tone(0x2452d6), tone(0x5d95ff), 30, 98));
    p.Fill(P::Outline(P::Box(64, 64, 34, 34, 8), 1.5f), tone(0xbcd4ff, 0.9f));
    p.Fill(P::Box(64, 64, 10, 10, 3), tone(0xc9f4ff));
    p.Fill(P::Box(40, 24, 22, 4, 4), Color{1, 1, 1, 0.45f});
    return p.Finish();
}

// Points left, towards the ship.
Image EnemyTriangle(const Tone& tone) {
    P p(128, 128);
    // Growing the triangle by 6 moves its edges out as well, which is why the gradient below spans
    // 8 to 120 and not 14 to 114. The tip at the left is the front.
    auto tri = P::Grow(P::Polygon({{18, 64}, {112, 14}, {112, 114}}), 6);
    auto inner = P::Grow(P::Polygon({{50, 64}, {100, 38}, {100, 90}}), 3);
    p.Glow(tri, tone(0x3dff6a, 0.4f), 8);
    p.Fill(P::Grow(tri, 3), Outline);
    p.Fill(tri, P::Vertical(tone(0x7dff8f), tone(0x12a83a), 8, 120));
    p.Fill(inner, P::Vertical(tone(0x0f8a30), tone(0x49e36b), 34, 94));
    p.Fill(P::Outline(inner, 1.3f), tone(0xd2ffd9, 0.85f));
    p.Fill(P::Circle(84, 64, 7), tone(0xeaffc8));
    return p.Finish();
}

// Twice as wide as it is tall.
Image EnemyRectangle(const Tone& tone) {
    P p(160, 80);
    p.Glow(P::Box(80, 40, 70, 30, 10), tone(0xffd83d, 0.45f), 8);
    p.Fill(P::Box(80, 40, 74, 34, 12), Outline);
    p.Fill(P::Box(80, 40, 71, 31, 10), P::Vertical(tone(0xfff07a), tone(0xe0a000), 9, 71));
    // Hazard stripes across the middle.
    P::Shape stripes = [](float x, float y) {
        // Points with the same x + y share a value, so the stripes are diagonal and repeat every
        // 20. Adding 400, a multiple of 20, leaves the pattern in place but keeps fmod's argument
        // positive, since fmod keeps the sign of its input.
        float u = std::fmod(x + y + 400.0f, 20.0f);
        // Negative, and so inside, where u lies between 6 and 14. With x + y = 50, u is 10 and the
        // result -4, in a stripe; with x + y = 60, u is 0 and the result 6, in a gap.
        return std::fabs(u - 10.0f) - 4.0f;
    };
    // The stripes have no ends of their own, so the box cuts them to the panel.
    p.Fill(P::Intersect(P::Box(80, 40, 52, 12, 4), stripes), tone(0x3a2a00, 0.8f));
    p.Fill(P::Outline(P::Box(80, 40, 52, 12, 4), 1.5f), tone(0x5a4200));
    p.Fill(P::Box(54, 16, 36, 3, 3), Color{1, 1, 1, 0.5f});
    return p.Finish();
}

Image Bullet(Color glow) {
    P p(64, 24);
    auto core = P::Capsule(16, 12, 52, 12, 3.5f);
    // The glow's alpha is scaled by the colour's own alpha, so a translucent colour also gets a
    // weaker glow: at alpha 0.7 it is 0.49.
    p.Glow(P::Capsule(12, 12, 54, 12, 6), glow.WithAlpha(0.7f * glow.a), 6);
    p.Fill(P::Capsule(10, 12, 56, 12, 8), glow);
    // The alpha is set back to 1 after mixing, so the core stays solid even when the colour passed
    // in is translucent.
    p.Fill(core, Color::White().Mix(glow, 0.3f).WithAlpha(1));
    return p.Finish();
}

// Each bullet colour has the shape of the enemy it hurts, so the player reads the match at a
// glance: a plasma orb for the red balls, a spinning-diamond bolt for the blue squares, an
// arrowhead for the green triangles and a long beam for the yellow rectangles. Every one has a
// hot white core and a glow in its colour; the templates' tints shift the hue a little.
Image BulletOrb(Color glow) {
    P p(48, 48);
    p.Glow(P::Circle(24, 24, 12), glow.WithAlpha(0.75f), 11);
    p.Fill(P::Circle(24, 24, 13), glow);
    // The gradient's centre is 2 up and left of the orb's, in line with the small highlight, so
    // the light seems to come from the upper left.
    p.Fill(P::Circle(24, 24, 9),
           P::Radial(Color::White(), glow.Mix(Color::White(), 0.55f), 22, 22, 9));
    p.Fill(P::Circle(20, 20, 3), Color{1, 1, 1, 0.9f});
    return p.Finish();
}

Image BulletDiamond(Color glow) {
    P p(64, 40);
    // A trail fading out behind the bolt.
    p.Fill(P::Polygon({{4, 20}, {30, 13}, {30, 27}}), [glow](float x, float) {
        // Alpha climbs from 0 at the tail, x = 4, to 0.7 at x = 30; halfway, at x = 17, it is
        // 0.35. The clamp keeps it in range for points just outside the polygon.
        return glow.WithAlpha(std::clamp((x - 4) / 26, 0.0f, 1.0f) * 0.7f);
    });
    // The diamond's left corner at x = 28 overlaps the trail's end at x = 30, and being painted
    // later it hides the join.
    auto diamond = P::Polygon({{60, 20}, {44, 6}, {28, 20}, {44, 34}});
    p.Glow(diamond, glow.WithAlpha(0.75f), 7);
    p.Fill(P::Grow(diamond, 1), glow);
    p.Fill(P::Grow(P::Polygon({{54, 20}, {44, 11}, {34, 20}, {44, 29}}), 0.5f),
           Color::White().Mix(glow, 0.25f));
    return p.Finish();
}

Image BulletArrow(Color glow) {
    P p(64, 40);
    // The point at (36, 20) lies in front of the two rear corners and cuts the notch that makes an
    // arrowhead of a triangle. The two tail strokes close in towards it.
    auto head = P::Polygon({{60, 20}, {30, 4}, {36, 20}, {30, 36}});
    auto tail = P::Union(P::Capsule(8, 12, 26, 17, 2.2f), P::Capsule(8, 28, 26, 23, 2.2f));
    p.Glow(P::Union(head, tail), glow.WithAlpha(0.7f), 7);
    p.Fill(P::Grow(P::Union(head, tail), 1.5f), glow);
    p.Fill(P::Grow(P::Polygon({{54, 20}, {36, 11}, {40, 20}, {36, 29}}), 0.5f),
           Color::White().Mix(glow, 0.3f));
    return p.Finish();
}

Image BulletBeam(Color glow) {
    P p(96, 24);
    auto beam = P::Box(50, 12, 42, 4.5f, 2);
    p.Glow(beam, glow.WithAlpha(0.75f), 8);
    // The coloured box is only slightly larger than the beam, so it shows as a thin border round
    // the paler core.
    p.Fill(P::Box(50, 12, 43, 6.5f, 3), glow);
    p.Fill(beam,
           P::Vertical(Color::White().Mix(glow, 0.3f), Color::White().Mix(glow, 0.7f), 7, 17));
    p.Fill(P::Box(50, 11, 38, 1.5f, 1.5f), Color::White());
    return p.Finish();
}

// A four-pointed twinkle for the new-record sparkles and the level-up burst.
Image Sparkle() {
    P p(64, 64);
    auto star =
        P::Polygon({{32, 2}, {37, 27}, {62, 32}, {37, 37}, {32, 62}, {27, 37}, {2, 32}, {27, 27}});
    p.Glow(P::Circle(32, 32, 8), Color::Hex(0xfff3b0, 0.8f), 16);
    p.Fill(star, Color::Hex(0xffe680));
    p.Fill(P::Circle(32, 32, 6), Color::White());
    return p.Finish();
}

// A thin bright ring for shock waves.
Image Shockwave() {
    P p(128, 128);
    p.Glow(P::Ring(64, 64, 54, 2), Color{1, 1, 1, 0.6f}, 9);
    p.Fill(P::Ring(64, 64, 54, 3), Color::White());
    return p.Finish();
}

Image Coin() {
    P p(64, 64);
    p.Fill(P::Circle(32, 32, 30), Color::Hex(0x6b3f00));
    p.Fill(P::Circle(32, 32, 27.5f),
           P::Sphere([](float, float) { return Color::Hex(0xffc93a); }, 32, 32, 27.5f, 0.6f));
    p.Fill(P::Ring(32, 32, 20, 1.8f), Color::Hex(0xb87400, 0.9f));
    // A five-pointed star embossed in the middle.
    std::vector<P::Point> star;
    // Ten points, 36 degrees apart, alternate between radius 14 and 6. The first is at -90
    // degrees, which is up because y grows downwards: i = 0 gives (32, 19), and i = 5 gives the
    // inner point (32, 39).
    for (int i = 0; i < 10; ++i) {
        float r = (i % 2) ? 6.0f : 14.0f;
        float a = -Pi / 2 + float(i) * Pi / 5;
        star.push_back({32 + r * std::cos(a), 33 + r * std::sin(a)});
    }
    p.Fill(P::Grow(P::Polygon(star), 1.2f), Color::Hex(0xa66400));
    p.Fill(P::Polygon(star), Color::Hex(0xfff0a0));
    return p.Finish();
}

Image Gem() {
    P p(64, 64);
    std::vector<P::Point> outline = {{6, 24}, {18, 8}, {46, 8}, {58, 24}, {32, 58}};
    p.Glow(P::Polygon(outline), Color::Hex(0xff4fd8, 0.45f), 6);
    p.Fill(P::Grow(P::Polygon(outline), 2), Outline);
    // This fill is also the right-hand facet: the polygons below cover the crown and the left and
    // middle of the lower part, but not the triangle on the right.
    p.Fill(P::Polygon(outline), Color::Hex(0xd92bb8));
    // Facets: a lighter crown and a pavilion split into light and shade.
    p.Fill(P::Polygon({{6, 24}, {18, 8}, {46, 8}, {58, 24}}), Color::Hex(0xff8ae8));
    p.Fill(P::Polygon({{18, 24}, {26, 8}, {38, 8}, {46, 24}}), Color::Hex(0xffc2f3));
    p.Fill(P::Polygon({{18, 24}, {46, 24}, {32, 58}}), Color::Hex(0xf04fcf));
    p.Fill(P::Polygon({{6, 24}, {18, 24}, {32, 58}}), Color::Hex(0xa4168a));
    p.Fill(P::Capsule(24, 13, 30, 13, 1.5f), Color{1, 1, 1, 0.9f});
    return p.Finish();
}

// A round badge: glow, dark rim, coloured face; the icon goes on top.
P Badge(Color face) {
    // Returns the painter unfinished. The caller paints its icon round the centre (48, 48) and
    // then calls Finish() itself.
    P p(96, 96);
    p.Glow(P::Circle(48, 48, 40), face.WithAlpha(0.55f), 8);
    p.Fill(P::Circle(48, 48, 42), Outline);
    p.Fill(P::Circle(48, 48, 39),
           P::Sphere([face](float, float) { return face; }, 48, 48, 39, 0.3f));
    p.Fill(P::Ring(48, 48, 35, 1.5f), Color{1, 1, 1, 0.55f});
    return p;
}

Image PowerupShield() {
    P p = Badge(Color::Hex(0x2a8cff));
    auto shield = P::Polygon({{48, 20}, {70, 28}, {68, 50}, {48, 76}, {28, 50}, {26, 28}});
    p.Fill(P::Grow(shield, 2), Outline);
    p.Fill(shield, P::Vertical(Color::White(), Color::Hex(0xa8ddff), 20, 76));
    // Covers only the half right of x = 48, which gives the shield a lit side and a shaded one.
    p.Fill(P::Polygon({{48, 27}, {63, 32}, {62, 49}, {48, 67}}), Color::Hex(0x58b6ff));
    return p.Finish();
}

Image PowerupFreeze() {
    P p = Badge(Color::Hex(0x7fe6ff));
    P::Shape flake = [](float, float) { return 1e9f; };
    // Three strokes through the centre, 60 degrees apart, make the six arms. The first runs from
    // (22, 48) to (74, 48).
    for (int i = 0; i < 3; ++i) {
        float a = float(i) * Pi / 3;
        float dx = std::cos(a), dy = std::sin(a);
        flake =
            P::Union(flake, P::Capsule(48 - dx * 26, 48 - dy * 26, 48 + dx * 26, 48 + dy * 26, 3));
    }
    // Two barbs leave each arm 16 from the centre, turned 45 degrees to either side. For i = 0
    // they start at (64, 48) and end near (70.4, 41.6) and (70.4, 54.4).
    for (int i = 0; i < 6; ++i) {
        float a = float(i) * Pi / 3;
        float bx = 48 + std::cos(a) * 16, by = 48 + std::sin(a) * 16;
        for (float side : {-1.0f, 1.0f}) {
            float b = a + side * Pi / 4;
            flake = P::Union(flake,
                             P::Capsule(bx, by, bx + std::cos(b) * 9, by + std::sin(b) * 9, 2.2f));
        }
    }
    p.Fill(P::Grow(flake, 2), Color::Hex(0x0f4a78));
    p.Fill(flake, Color::White());
    return p.Finish();
}

// "x2" drawn from strokes.
Image PowerupDoubler() {
    P p = Badge(Color::Hex(0xb04bff));
    auto x = P::Union(P::Capsule(20, 38, 38, 62, 4), P::Capsule(38, 38, 20, 62, 4));
    // The two: an upper arc, a diagonal down to the left and a base.
    auto arc =
        P::Intersect(P::Ring(60, 38, 10, 4), P::Union(P::Box(60, 30, 16, 8), P::Box(70, 40, 6, 6)));
    // The arc keeps the ring's upper half and a little more on the right, down to where the
    // diagonal starts at (69, 43). Diagonal and base share the point (51, 62), so the three
    // strokes join without gaps.
    auto two =
        P::Union(P::Union(arc, P::Capsule(69, 43, 51, 62, 4)), P::Capsule(51, 62, 72, 62, 4));
    auto text = P::Union(x, two);
    p.Fill(P::Grow(text, 2.5f), Outline);
    p.Fill(text, P::Vertical(Color::White(), Color::Hex(0xffe27a), 26, 66));
    return p.Finish();
}

Image PowerupMagnet() {
    P p = Badge(Color::Hex(0x3b3f58));
    // A horseshoe opening upwards: the lower half of a ring and two arms.
    auto bend = P::Intersect(P::Ring(48, 50, 15, 7), P::Box(48, 70, 30, 20));
    // The arms are centred 15 either side of x = 48, the ring's radius, and reach down to y = 52.
    // That is 2 past the ring's cut at y = 50, so no seam shows.
    auto arms = P::Union(P::Box(33, 40, 7, 12), P::Box(63, 40, 7, 12));
    auto magnet = P::Union(bend, arms);
    p.Fill(P::Grow(magnet, 2), Outline);
    p.Fill(magnet, P::Vertical(Color::Hex(0xff5a5a), Color::Hex(0xc8141e), 28, 72));
    p.Fill(P::Union(P::Box(33, 31, 7, 5), P::Box(63, 31, 7, 5)), Color::Hex(0xe8edf5));
    // Little field lines above the poles.
    p.Fill(P::Union(P::Capsule(29, 18, 33, 22, 1.6f), P::Capsule(67, 18, 63, 22, 1.6f)),
           Color::Hex(0xfff07a));
    return p.Finish();
}

// A fiery puff with a ragged edge.
Image Explosion() {
    P p(128, 128);
    P::Shape puff = [](float x, float y) {
        float dx = x - 64, dy = y - 64;
        float angle = std::atan2(dy, dx);
        // The angle, from -Pi to Pi, is spread over 0 to 12 to pick the noise, so the edge's
        // radius varies with direction. A wobble of 0 puts the edge at 42 and a wobble of 1 at 58,
        // the radius the colours below are scaled to.
        float wobble = P::Noise((angle + Pi) / (2 * Pi) * 12.0f, 0.5f, 12, 7);
        return std::hypot(dx, dy) - (42 + 16 * wobble);
    };
    p.Glow(puff, Color::Hex(0xff5a1f, 0.5f), 6);
    p.Fill(puff, [](float x, float y) {
        // The fraction of the full radius picks the colour: pale to yellow, yellow to orange,
        // orange to red. Neighbouring ramps share their end colour at 0.35 and 0.7, so no step
        // shows. At distance 29, t is 0.5, about 43 % of the way from yellow to orange.
        float t = std::hypot(x - 64, y - 64) / 58;
        Color c = t < 0.35f  ? Color::Hex(0xfffbe0).Mix(Color::Hex(0xffd23f), t / 0.35f)
                  : t < 0.7f ? Color::Hex(0xffd23f).Mix(Color::Hex(0xff7a1f), (t - 0.35f) / 0.35f)
                             : Color::Hex(0xff7a1f).Mix(Color::Hex(0xc8261a), (t - 0.7f) / 0.3f);
        float n = P::Fractal(x / 12, y / 12, 64, 3, 3);
        // The noise varies the brightness around the plain colour: 0.5 leaves it as it is, lower
        // values darken and higher ones lighten.
        return c.Scaled(0.85f + 0.3f * n);
    });
    return p.Finish();
}

Image Smoke() {
    P p(96, 96);
    // The puffs overlap and get smaller and higher in turn, the last one lying in front. Their
    // rims are partly transparent, so they blend into one cloud.
    for (auto [cx, cy, r] :
         {std::tuple{40.0f, 52.0f, 26.0f}, {58.0f, 44.0f, 24.0f}, {48.0f, 36.0f, 20.0f}})
        p.Fill(P::Circle(cx, cy, r),
               P::Radial(Color::Hex(0x9aa0ad), Color::Hex(0x5a5f6e, 0.6f), cx, cy, r));
    return p.Finish();
}

// A soft white dot for sparks and trails.
Image Particle() {
    P p(32, 32);
    p.Cover([](float x, float y) {
        // Full strength up to 2 from the centre and nothing from 15.5 on, just inside the canvas
        // edge at 16, so no square border shows. The squared falloff makes the rim softer: at
        // 8.75, halfway, alpha is 0.25.
        float t = std::clamp((std::hypot(x - 16, y - 16) - 2.0f) / 13.5f, 0.0f, 1.0f);
        return Color{1, 1, 1, (1 - t) * (1 - t)};
    });
    return p.Finish();
}

Image WhiteCircle() {
    P p(64, 64);
    p.Fill(P::Circle(32, 32, 31), Color::White());
    return p.Finish();
}

} // namespace

void GamePictures::AddTo(PictureLibrary& library) {
    // Makers are only queued here; the library is first touched by MakeInto at the end, which must
    // therefore stay last.
    engine::PictureBatch batch;
    batch.Add("ship", Ship);
    batch.Add("ship_frame", ShipFrame);
    batch.Add("muzzle_flash", MuzzleFlash);
    batch.Add("debris", Debris);
    batch.Add("shield_ring", ShieldRing);
    // The colours' pictures, in each palette: the enemy shapes and the bullets that hurt them.
    using Maker = Image (*)(const Tone&);
    // Entry i here, in the bullets below and in kPaintedColours must mean the same colour. A fifth
    // painted colour would need a fifth entry in both arrays, or the loop would read past their
    // ends.
    constexpr std::array<std::pair<const char*, Maker>, 4> enemies = {
        {{"enemy_ball", EnemyBall},
         {"enemy_square", EnemySquare},
         {"enemy_triangle", EnemyTriangle},
         {"enemy_rectangle", EnemyRectangle}}};
    using BulletMaker = Image (*)(Color);
    constexpr std::array<std::pair<const char*, BulletMaker>, 4> bullets = {
        {{"bullet_red", BulletOrb},
         {"bullet_blue", BulletDiamond},
         {"bullet_green", BulletArrow},
         {"bullet_yellow", BulletBeam}}};
    for (size_t i = 0; i < kPaintedColours.size(); ++i) {
        const PaintedColour& colour = kPaintedColours[i];
        for (Palette palette : {Palette::Standard, Palette::ColourBlind}) {
            // The standard pictures keep the plain name and the others add the suffix, so code can
            // pick a palette by the name it asks for.
            const std::string suffix = palette == Palette::ColourBlind ? kColourBlindSuffix : "";
            const uint32_t paint = colour.In(palette);
            // Captured by value, because the maker may run after i and paint have moved on. An
            // enemy is painted through a Tone built from the standard colour and this palette's; a
            // bullet below takes the palette's colour directly.
            batch.Add(enemies[i].first + suffix,
                      [=] { return enemies[i].second(Tone(colour.standard, paint)); });
            batch.Add(bullets[i].first + suffix,
                      [=] { return bullets[i].second(Color::Hex(paint)); });
        }
    }
    // Wrapped in a lambda because this maker needs a colour, while those listed plainly take no
    // arguments.
    batch.Add("bullet", [=] { return Bullet(Color{1, 1, 1, 0.7f}); });
    batch.Add("sparkle", Sparkle);
    batch.Add("shockwave", Shockwave);
    batch.Add("coin", Coin);
    batch.Add("gem", Gem);
    batch.Add("powerup_shield", PowerupShield);
    batch.Add("powerup_freeze", PowerupFreeze);
    batch.Add("powerup_doubler", PowerupDoubler);
    batch.Add("powerup_magnet", PowerupMagnet);
    batch.Add("explosion", Explosion);
    batch.Add("smoke", Smoke);
    batch.Add("particle", Particle);
    batch.Add("circle", WhiteCircle);
    batch.MakeInto(library);
}

namespace {
// Passes AddTo as a function. Objects in one source file are initialised in order, so Outline,
// which the makers use, is ready before this line runs.
const engine::PictureGroup registration{"GamePictures", GamePictures::AddTo, ART_PICTURE_CODE_KEY};
} // namespace
