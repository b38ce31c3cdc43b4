/*
 * Paints the planets, the background tile and the star layer, each from formulas evaluated at
 * pixel coordinates with fixed seeds. AddTo queues one recipe per picture in a batch and has the
 * batch make them into the library; the registration object at the end passes AddTo to the engine.
 * A planet is built back to front, so its ring can pass behind and before the disc. Both 512-pixel
 * tiles take their stars from StarAt, which wraps its cells at the edges.
 */
#include "art/SpacePictures.h"

#include "engine/render/Painter.h"
#include "engine/render/PictureBatch.h"
#include "engine/render/PictureLibrary.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::Color;
using engine::Image;
using engine::Painter;
using engine::PictureLibrary;

namespace {

using P = Painter;

// The table in AddTo fills these fields by position, so a change of order here must be made in
// every row there.
struct PlanetLook {
    Color low, high;  // surface colours that the noise mixes between
    Color atmosphere; // rim glow
    float bands;      // 0: patches; above 0: horizontal bands of that many stripes
    bool ring;
    bool craters;
    uint32_t seed;
};

Image Planet(const PlanetLook& look) {
    const int size = 256;
    // A ringed planet is smaller to leave room for the ring: 84 * 1.45 is about 122, within the
    // 128 pixels from centre to edge, while 112 would reach 162.
    const float c = 128, r = look.ring ? 84.0f : 112.0f;
    P p(size, size);
    auto ring =
        P::Subtract(P::Ellipse(c, c, r * 1.45f, r * 0.36f), P::Ellipse(c, c, r * 1.12f, r * 0.22f));
    Color ringColor = look.high.Mix(Color::White(), 0.3f).WithAlpha(0.85f);
    // The back half of the ring, then the planet, then the front half over it.
    if (look.ring) p.Fill(P::Intersect(ring, P::Box(c, c - 64, 200, 64)), ringColor.Scaled(0.7f));
    p.Glow(P::Circle(c, c, r), look.atmosphere.WithAlpha(0.5f), 10);
    P::Paint surface = [look, c, r](float x, float y) {
        float t;
        if (look.bands > 0) {
            float warp = P::Fractal(x / 40, y / 40, 64, look.seed, 3);
            // The phase runs from -bands to +bands radians between the top and bottom of the disc,
            // before the noise bends the stripes.
            t = 0.5f + 0.5f * std::sin((y - c) / r * look.bands + warp * 4.0f);
        } else {
            t = P::Fractal(x / 32, y / 32, 64, look.seed, 4);
            // Stretches the middle of the noise for clearer coastlines: 0.42 and below is pure
            // low, 0.5 gives 0.24, and about 0.75 and above is pure high.
            t = std::clamp((t - 0.42f) * 3.0f, 0.0f, 1.0f);
        }
        Color col = look.low.Mix(look.high, t);
        if (look.craters) {
            // The hashes depend only on the crater's number and the seed, so each pixel sees the
            // same nine craters. Where two overlap, the darkening multiplies.
            for (int i = 0; i < 9; ++i) {
                float cx = c + (P::Hash(i, 1, look.seed) - 0.5f) * r * 1.5f;
                float cy = c + (P::Hash(i, 2, look.seed) - 0.5f) * r * 1.5f;
                float cr = 6 + P::Hash(i, 3, look.seed) * 16;
                float d = std::hypot(x - cx, y - cy) - cr;
                if (d < 0)
                    col = col.Scaled(0.78f);
                else if (d < 2.5f)
                    col = col.Mix(Color::White(), 0.18f);
            }
        }
        return col;
    };
    p.Fill(P::Circle(c, c, r), P::Sphere(surface, c, c, r, 0.25f));
    p.Fill(P::Ring(c, c, r - 3, 3), look.atmosphere.WithAlpha(0.35f));
    if (look.ring) p.Fill(P::Intersect(ring, P::Box(c, c + 64, 200, 64)), ringColor);
    return p.Finish();
}

// Stars scattered on a grid of cells, one chance per cell, wrapped at the edges so the tile
// repeats without a seam. `brightest` is the opacity of the strongest star.
Color StarAt(float x, float y, int size, int cell, uint32_t seed, float density) {
    int cells = size / cell;
    int gx = int(x) / cell, gy = int(y) / cell;
    float best = 0;
    Color tone = Color::White();
    // The neighbouring cells are searched because a star can spill over its cell's border. One
    // ring of cells is enough while a cell is wider than the largest halo, 4 * 2.5 = 10 pixels.
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            // The wrapped index picks the hashes, while the position below uses the unwrapped one.
            // With 32 cells, a pixel in cell 0 finds the star of cell 31 just left of the edge, at
            // a negative x. This needs size to be a multiple of cell.
            int cx = (gx + ox + cells) % cells, cy = (gy + oy + cells) % cells;
            if (P::Hash(cx, cy, seed) > density) continue;
            float sx = float(gx + ox) * float(cell) + P::Hash(cx, cy, seed + 1) * float(cell);
            float sy = float(gy + oy) * float(cell) + P::Hash(cx, cy, seed + 2) * float(cell);
            float bright = P::Hash(cx, cy, seed + 3);
            float radius = 0.7f + bright * bright * 1.8f;
            float d = std::hypot(x - sx, y - sy);
            float a = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            // A faint halo round the bright ones.
            if (bright > 0.8f)
                a = std::max(a, std::clamp(1 - d / (radius * 4), 0.0f, 1.0f) * 0.35f);
            a *= 0.45f + 0.55f * bright;
            if (bright > 0.9f && d < radius * 0.6f) a = 1;
            // The strongest star wins instead of adding up, so overlaps never exceed full opacity.
            if (a > best) {
                best = a;
                float hue = P::Hash(cx, cy, seed + 4);
                tone = hue < 0.2f   ? Color::Hex(0xaecbff)
                       : hue < 0.3f ? Color::Hex(0xffe3b0)
                                    : Color::White();
            }
        }
    }
    return tone.WithAlpha(best);
}

Image BackgroundTile() {
    const int size = 512;
    P p(size, size);
    p.Cover([](float x, float y) {
        // The third argument equals the tile size over the noise scale, 512 / 64 = 8 here and 512
        // / 128 = 4 below; change them together or the edges stop matching.
        float n = P::Fractal(x / 64, y / 64, 8, 41, 5);
        float m = P::Fractal(x / 128 + 3, y / 128, 4, 77, 4);
        Color base = Color::Hex(0x060a1c);
        Color violet = Color::Hex(0x3a1a6b);
        Color teal = Color::Hex(0x0d3d66);
        Color c = base.Mix(violet, std::clamp((n - 0.45f) * 1.6f, 0.0f, 0.75f));
        c = c.Mix(teal, std::clamp((m - 0.5f) * 1.5f, 0.0f, 0.5f));
        return c;
    });
    p.Cover([&](float x, float y) {
        Color s = StarAt(x, y, size, 16, 9, 0.35f);
        return s.WithAlpha(s.a * 0.7f);
    });
    return p.Finish();
}

Image StarField() {
    const int size = 512;
    P p(size, size);
    p.Cover([&](float x, float y) { return StarAt(x, y, size, 32, 23, 0.45f); });
    return p.Finish();
}

} // namespace

void SpacePictures::AddTo(PictureLibrary& library) {
    engine::PictureBatch batch;
    const PlanetLook looks[] = {
        // Rust desert in bands.
        {Color::Hex(0xa8431e), Color::Hex(0xf0a25a), Color::Hex(0xffb27a), 7, false, false, 11},
        // Ocean world with green land.
        {Color::Hex(0x1f5fd1), Color::Hex(0x3fbf5a), Color::Hex(0x8fd8ff), 0, false, false, 12},
        // Violet giant with a ring.
        {Color::Hex(0x5b2a9e), Color::Hex(0xd08cff), Color::Hex(0xe0b0ff), 5, true, false, 13},
        // Ice.
        {Color::Hex(0x7fc8e8), Color::Hex(0xf2fbff), Color::Hex(0xc8f4ff), 0, false, false, 14},
        // Toxic green bands.
        {Color::Hex(0x1b7a4a), Color::Hex(0xb8f05a), Color::Hex(0xb8ff8a), 9, false, false, 15},
        // Grey moon with craters.
        {Color::Hex(0x6d6a70), Color::Hex(0xc4c0bc), Color::Hex(0xdedede), 0, false, true, 16},
    };
    int index = 1;
    // The lambda copies the look, so the recipe doesn't depend on the local table. Names follow
    // row order, so moving a row renames its planet.
    for (const auto& look : looks)
        batch.Add("planet_" + std::to_string(index++), [=] { return Planet(look); });
    batch.Add("background_tile", BackgroundTile);
    batch.Add("star_field", StarField);
    batch.MakeInto(library);
}

namespace {
const engine::PictureGroup registration{"SpacePictures", SpacePictures::AddTo,
                                        ART_PICTURE_CODE_KEY};
} // namespace
