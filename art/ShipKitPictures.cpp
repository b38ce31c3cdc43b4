#include "art/ShipKitPictures.h"

#include "engine/render/Painter.h"
#include "engine/render/PictureBatch.h"
#include "engine/render/PictureLibrary.h"

#include <algorithm>
#include <cmath>

using engine::Color;
using engine::Image;
using engine::Painter;
using engine::PictureLibrary;

namespace {

using P = Painter;

const Color Outline = Color::Hex(0x0b1026);

// A plated part: dark outline, a gradient body, a thin light rim just inside the edge.
void Plate(P& p, const P::Shape& shape, Color top, Color bottom, float y0, float y1, Color rim,
           float outline = 2.5f) {
    p.Fill(P::Grow(shape, outline), Outline);
    p.Fill(shape, P::Vertical(top, bottom, y0, y1));
    p.Fill(P::Outline(P::Grow(shape, -3), 0.9f), rim);
}

// Panel lines: thin dark seams across a part, kept inside it.
void Seams(P& p, const P::Shape& inside, std::initializer_list<P::Shape> lines) {
    for (const P::Shape& line : lines) {
        p.Fill(P::Intersect(P::Grow(inside, -2), line), Outline.WithAlpha(0.55f));
    }
}

void Light(P& p, float x, float y, float r, Color color) {
    p.Glow(P::Circle(x, y, r), color.WithAlpha(0.7f), r * 2);
    p.Fill(P::Circle(x, y, r), color.Mix(Color::White(), 0.4f));
}

// A cockpit canopy with its glint.
void Canopy(P& p, float cx, float cy, float rx, float ry, Color glass) {
    auto canopy = P::Ellipse(cx, cy, rx, ry);
    p.Fill(P::Grow(canopy, 2), Outline);
    p.Fill(canopy,
           P::Vertical(glass.Mix(Color::White(), 0.45f), glass.Scaled(0.45f), cy - ry, cy + ry));
    p.Fill(P::Ellipse(cx - rx * 0.35f, cy - ry * 0.35f, rx * 0.3f, ry * 0.45f),
           Color{1, 1, 1, 0.65f});
}

// Raptor: a slim interceptor, engines at the top, nose down.
Image RaptorHull() {
    P p(96, 160);
    auto body = P::Polygon({{48, 156},
                            {60, 120},
                            {64, 70},
                            {62, 22},
                            {54, 8},
                            {42, 8},
                            {34, 22},
                            {32, 70},
                            {36, 120}});
    auto intakes = P::Union(P::Box(30, 52, 6, 16, 3), P::Box(66, 52, 6, 16, 3));
    auto shape = P::Union(body, intakes);
    Plate(p, shape, Color::Hex(0xf2f6ff), Color::Hex(0x8d9ab8), 8, 156, Color::Hex(0xffffff, 0.6f));
    p.Fill(intakes, Color::Hex(0x3a4560));
    p.Fill(P::Intersect(body, P::Box(48, 70, 3, 48)), Color::Hex(0x2ad4c8));
    Seams(p, body, {P::Box(48, 40, 20, 0.7f), P::Box(48, 100, 20, 0.7f)});
    Canopy(p, 48, 122, 8, 16, Color::Hex(0x45e6ff));
    p.Fill(P::Box(48, 10, 10, 4, 2), Color::Hex(0x59627a));
    return p.Finish();
}

// The right wing of the Raptor: root on the left edge, swept towards the nose.
Image RaptorWing() {
    P p(96, 112);
    auto wing = P::Polygon({{4, 14}, {4, 70}, {88, 104}, {92, 92}, {40, 16}});
    Plate(p, wing, Color::Hex(0x2ad4c8), Color::Hex(0x137a86), 14, 104, Color::Hex(0x9ffcf4, 0.7f));
    p.Fill(P::Intersect(wing, P::Capsule(12, 58, 86, 96, 3)), Color::Hex(0xf2f6ff, 0.85f));
    Seams(p, wing, {P::Capsule(8, 38, 60, 70, 0.6f)});
    Light(p, 87, 97, 3, Color::Hex(0xff4a4a));
    return p.Finish();
}

// Warden: a broad armoured gunship with two turret rings.
Image WardenHull() {
    P p(176, 176);
    auto hull = P::Polygon({{88, 170},
                            {120, 146},
                            {150, 112},
                            {156, 64},
                            {130, 18},
                            {46, 18},
                            {20, 64},
                            {26, 112},
                            {56, 146}});
    Plate(p, hull, Color::Hex(0x8b7fc8), Color::Hex(0x3a2f72), 18, 170, Color::Hex(0xd6ccff, 0.6f),
          3);
    auto spine = P::Polygon({{88, 160}, {106, 120}, {104, 40}, {72, 40}, {70, 120}});
    p.Fill(P::Grow(spine, 1.5f), Outline.WithAlpha(0.8f));
    p.Fill(spine, P::Vertical(Color::Hex(0xc9c2f0), Color::Hex(0x6a5fb0), 40, 160));
    Seams(p, hull, {P::Box(88, 96, 80, 0.8f), P::Box(40, 80, 0.8f, 40), P::Box(136, 80, 0.8f, 40)});
    for (float x : {48.0f, 128.0f}) {
        p.Fill(P::Circle(x, 82, 22), Outline);
        p.Fill(P::Circle(x, 82, 20), Color::Hex(0x2a2350));
        p.Fill(P::Ring(x, 82, 17, 1.2f), Color::Hex(0xffb84a, 0.8f));
    }
    Canopy(p, 88, 138, 10, 12, Color::Hex(0xff9ad8));
    for (float x : {64.0f, 112.0f}) {
        Light(p, x, 28, 3, Color::Hex(0xffb84a));
    }
    return p.Finish();
}

// A side armour plate of the Warden (right side).
Image WardenPlate() {
    P p(64, 128);
    auto plate = P::Polygon({{6, 8}, {44, 16}, {58, 60}, {44, 118}, {6, 104}});
    Plate(p, plate, Color::Hex(0x6d62b0), Color::Hex(0x2d2460), 8, 118, Color::Hex(0xb9adff, 0.6f));
    p.Fill(P::Intersect(plate, P::Box(30, 60, 20, 3)), Color::Hex(0xffb84a, 0.9f));
    Seams(p, plate, {P::Box(30, 36, 30, 0.7f), P::Box(30, 86, 30, 0.7f)});
    return p.Finish();
}

// A turret seen from above, its twin barrels pointing down (the direction it fires).
Image Turret() {
    P p(80, 80);
    auto barrels = P::Union(P::Box(33, 62, 4, 16, 2), P::Box(47, 62, 4, 16, 2));
    p.Fill(P::Grow(barrels, 2), Outline);
    p.Fill(barrels, P::Vertical(Color::Hex(0xd9dde8), Color::Hex(0x5c6378), 46, 78));
    p.Fill(P::Union(P::Box(33, 76, 4, 2), P::Box(47, 76, 4, 2)), Color::Hex(0xffb84a));
    auto base = P::Circle(40, 40, 19);
    Plate(p, base, Color::Hex(0xb3a9e8), Color::Hex(0x4a3f8c), 21, 59, Color::Hex(0xe4deff, 0.7f));
    p.Fill(P::Circle(40, 40, 8), Color::Hex(0x2a2350));
    Light(p, 40, 40, 4, Color::Hex(0xffb84a));
    return p.Finish();
}

// Trident: a long spine with a nose cannon.
Image TridentHull() {
    P p(112, 176);
    auto spine =
        P::Polygon({{56, 150}, {72, 120}, {80, 60}, {72, 14}, {40, 14}, {32, 60}, {40, 120}});
    auto cannon = P::Box(56, 156, 6, 16, 2);
    p.Fill(P::Grow(cannon, 2.5f), Outline);
    p.Fill(cannon, P::Vertical(Color::Hex(0xe2e6f0), Color::Hex(0x5c6378), 140, 172));
    p.Fill(P::Box(56, 170, 6, 2), Color::Hex(0xff8a2e));
    Plate(p, spine, Color::Hex(0xffd27a), Color::Hex(0xb8561a), 14, 150,
          Color::Hex(0xfff0c8, 0.6f));
    auto keel = P::Polygon({{56, 136}, {64, 100}, {64, 30}, {48, 30}, {48, 100}});
    p.Fill(keel, P::Vertical(Color::Hex(0x5a2a10), Color::Hex(0x2a1408), 30, 136));
    Seams(p, spine, {P::Box(56, 44, 30, 0.7f), P::Box(56, 84, 30, 0.7f)});
    Canopy(p, 56, 98, 7, 14, Color::Hex(0x7ef3ff));
    Light(p, 56, 20, 3, Color::Hex(0xff8a2e));
    return p.Finish();
}

// A wing pod of the Trident with its own cannon (right side).
Image TridentPod() {
    P p(64, 144);
    auto arm = P::Polygon({{2, 40}, {34, 30}, {40, 60}, {2, 70}});
    auto pod = P::Box(40, 70, 14, 50, 10);
    auto cannon = P::Box(40, 126, 5, 14, 2);
    p.Fill(P::Grow(cannon, 2.5f), Outline);
    p.Fill(cannon, P::Vertical(Color::Hex(0xe2e6f0), Color::Hex(0x5c6378), 112, 140));
    p.Fill(P::Box(40, 138, 5, 2), Color::Hex(0xff8a2e));
    Plate(p, arm, Color::Hex(0xc8762a), Color::Hex(0x7a3a12), 30, 70, Color::Hex(0xffd9a8, 0.5f));
    Plate(p, pod, Color::Hex(0xffd27a), Color::Hex(0xb8561a), 20, 120, Color::Hex(0xfff0c8, 0.6f));
    Seams(p, pod, {P::Box(40, 50, 20, 0.7f), P::Box(40, 90, 20, 0.7f)});
    Light(p, 40, 30, 3, Color::Hex(0x7ef3ff));
    return p.Finish();
}

// Hammer: a heavy bomber with a bomb bay in its belly.
Image HammerHull() {
    P p(160, 176);
    auto hull = P::Polygon({{80, 170},
                            {112, 150},
                            {126, 100},
                            {122, 30},
                            {100, 10},
                            {60, 10},
                            {38, 30},
                            {34, 100},
                            {48, 150}});
    Plate(p, hull, Color::Hex(0x9ccf6a), Color::Hex(0x3f6a26), 10, 170, Color::Hex(0xe0ffc0, 0.55f),
          3);
    // The bay the doors close over.
    p.Fill(P::Box(80, 86, 22, 34, 4), Outline);
    p.Fill(P::Box(80, 86, 20, 32, 3), Color::Hex(0x1a220f));
    p.Fill(P::Ring(80, 86, 10, 1), Color::Hex(0xffe066, 0.5f));
    // Hazard stripes along the bow.
    P::Shape stripes = [](float x, float y) {
        float u = std::fmod(x + y + 400.0f, 16.0f);
        return std::fabs(u - 8.0f) - 3.0f;
    };
    p.Fill(P::Intersect(P::Intersect(hull, P::Box(80, 140, 30, 6)), stripes),
           Color::Hex(0x2a3a14, 0.8f));
    Seams(p, hull, {P::Box(80, 44, 40, 0.8f), P::Box(48, 90, 0.8f, 40), P::Box(112, 90, 0.8f, 40)});
    Canopy(p, 80, 150, 12, 8, Color::Hex(0xfff27a));
    return p.Finish();
}

// The Hammer's stubby right wing with its engine nacelle.
Image HammerWing() {
    P p(112, 96);
    auto wing = P::Polygon({{2, 16}, {96, 30}, {106, 62}, {60, 80}, {2, 70}});
    Plate(p, wing, Color::Hex(0x86b85a), Color::Hex(0x2f5218), 16, 80, Color::Hex(0xd4ffb0, 0.55f));
    auto nacelle = P::Box(66, 46, 12, 30, 8);
    Plate(p, nacelle, Color::Hex(0xd0d6e0), Color::Hex(0x59627a), 16, 76,
          Color::Hex(0xffffff, 0.6f));
    p.Fill(P::Box(66, 18, 8, 3, 2), Color::Hex(0x2a3040));
    Light(p, 100, 48, 3, Color::Hex(0x6aff6a));
    return p.Finish();
}

// One of the two bomb-bay doors (the left one; mirrored for the right).
Image BayDoor() {
    P p(40, 72);
    auto door = P::Box(20, 36, 16, 32, 3);
    Plate(p, door, Color::Hex(0x7aa852), Color::Hex(0x36581e), 4, 68, Color::Hex(0xd4ffb0, 0.5f),
          2);
    Seams(p, door, {P::Box(20, 20, 16, 0.6f), P::Box(20, 36, 16, 0.6f), P::Box(20, 52, 16, 0.6f)});
    return p.Finish();
}

// The reactor core that a ship's last explosion starts from.
Image Core() {
    P p(48, 48);
    p.Glow(P::Circle(24, 24, 12), Color::Hex(0x6affd0, 0.7f), 10);
    p.Fill(P::Circle(24, 24, 13), Outline);
    p.Fill(P::Circle(24, 24, 11),
           P::Radial(Color::Hex(0xf0fff8), Color::Hex(0x2ad48a), 24, 24, 11));
    p.Fill(P::Ring(24, 24, 7, 1), Color::Hex(0x0b5a3a, 0.6f));
    return p.Finish();
}

// An engine flame reaching up from a nozzle at the bottom edge; tinted by the sprite.
Image EngineGlow() {
    P p(48, 96);
    p.Cover([](float x, float y) {
        const float along = std::clamp((96 - y) / 92, 0.0f, 1.0f); // 0 at the nozzle
        const float width = 16 * (1 - along) + 2;
        const float across = std::fabs(x - 24) / width;
        const float a = std::clamp(1 - across, 0.0f, 1.0f) * (1 - along) * (1 - along);
        const Color hot = Color::White().Mix(Color::Hex(0xb0f0ff), std::min(1.0f, across * 2));
        return hot.WithAlpha(std::clamp(a * 1.6f, 0.0f, 1.0f));
    });
    return p.Finish();
}

// A laser bolt, vertical so it reads right on a ship that fires straight down.
Image Laser() {
    P p(24, 72);
    p.Glow(P::Capsule(12, 10, 12, 62, 4), Color::Hex(0x6fd3ff, 0.8f), 7);
    p.Fill(P::Capsule(12, 10, 12, 62, 5), Color::Hex(0x6fd3ff));
    p.Fill(P::Capsule(12, 12, 12, 60, 2.2f), Color::White());
    return p.Finish();
}

// A bomb falling nose down, fins at the top.
Image Bomb() {
    P p(40, 72);
    auto fins = P::Polygon({{6, 6}, {34, 6}, {26, 24}, {14, 24}});
    auto body = P::Capsule(20, 24, 20, 54, 10);
    p.Fill(P::Grow(P::Union(fins, body), 2.5f), Outline);
    p.Fill(fins, Color::Hex(0x59627a));
    p.Fill(body, P::Vertical(Color::Hex(0x4a5168), Color::Hex(0x1e2230), 14, 64));
    p.Fill(P::Intersect(body, P::Box(20, 40, 10, 3)), Color::Hex(0xffd83d));
    p.Fill(P::Ellipse(16, 32, 2.5f, 8), Color{1, 1, 1, 0.35f});
    Light(p, 20, 60, 2.5f, Color::Hex(0xff4a3a));
    return p.Finish();
}

// The plate a showcase ship sits on: a dim panel with a faint grid and corner ticks, so each
// ship reads as one item of the pack even while its frame is not selected.
Image Slot() {
    P p(256, 256);
    auto plate = P::Box(128, 128, 118, 118, 18);
    p.Fill(plate,
           P::Radial(Color::Hex(0x1a2a55, 0.55f), Color::Hex(0x0b1026, 0.35f), 128, 128, 170));
    P::Shape grid = [](float x, float y) {
        float gx = std::fabs(std::fmod(x + 1000.0f, 32.0f) - 16.0f);
        float gy = std::fabs(std::fmod(y + 1000.0f, 32.0f) - 16.0f);
        return 15.4f - std::max(gx, gy);
    };
    p.Fill(P::Intersect(P::Grow(plate, -6), grid), Color::Hex(0x6fd3ff, 0.07f));
    p.Fill(P::Outline(plate, 1.2f), Color::Hex(0x6fd3ff, 0.35f));
    for (int i = 0; i < 4; ++i) {
        float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        float cx = 128 + sx * 104, cy = 128 + sy * 104;
        p.Fill(P::Union(P::Capsule(cx, cy, cx - sx * 18, cy, 1.5f),
                        P::Capsule(cx, cy, cx, cy - sy * 18, 1.5f)),
               Color::Hex(0x3a86b8));
    }
    return p.Finish();
}

} // namespace

void ShipKitPictures::AddTo(PictureLibrary& library) {
    engine::PictureBatch batch;
    batch.Add("kit_raptor_hull", RaptorHull);
    batch.Add("kit_raptor_wing", RaptorWing);
    batch.Add("kit_warden_hull", WardenHull);
    batch.Add("kit_warden_plate", WardenPlate);
    batch.Add("kit_turret", Turret);
    batch.Add("kit_trident_hull", TridentHull);
    batch.Add("kit_trident_pod", TridentPod);
    batch.Add("kit_hammer_hull", HammerHull);
    batch.Add("kit_hammer_wing", HammerWing);
    batch.Add("kit_bay_door", BayDoor);
    batch.Add("kit_core", Core);
    batch.Add("kit_engine_glow", EngineGlow);
    batch.Add("kit_laser", Laser);
    batch.Add("kit_bomb", Bomb);
    batch.Add("kit_slot", Slot);
    batch.MakeInto(library);
}

namespace {
const engine::PictureGroup registration{"ShipKitPictures", ShipKitPictures::AddTo,
                                        ART_PICTURE_CODE_KEY};
} // namespace
