/*
 * Paints pictures on the CPU from distance functions: a Shape gives a point's signed distance to
 * an edge, negative inside, and a Paint gives the point's colour. Fill, Glow and Cover each blend
 * one layer over what is there, so the order of calls is the order of layers. ForRows may spread a
 * layer over several threads, so shapes and paints get called side by side and must not change
 * anything they share. Finish turns the float pixels, whose colours are multiplied by their alpha,
 * into an Image with straight alpha.
 */
#include "engine/render/Painter.h"

#include "engine/render/PaintWorkers.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace engine {

namespace {

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// A ramp one pixel wide, centred on the edge: distance -0.5 gives 1, 0 gives 0.5, and 0.5 gives 0.
float Coverage(float distance) {
    return Clamp01(0.5f - distance);
}

// Each step can be undone (a shifted xor or an odd multiplier), so different inputs give different
// results.
uint32_t Mix32(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// The slope is zero at both ends, so neighbouring noise cells meet without a crease; 0.25 becomes
// 0.15625.
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

} // namespace

// Sizes below 1 become 1, so there is at least one pixel. pixels_ is sized from width_ and
// height_, so the class must declare those two before it.
Painter::Painter(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(size_t(width_) * size_t(height_) * 4, 0.0f) {}

// Source over destination with premultiplied colour. Opaque white at coverage 0.5 on a clear pixel
// leaves 0.5 in all four components, and a second time 0.75.
void Painter::Blend(size_t index, Color c, float coverage) {
    float a = Clamp01(c.a) * Clamp01(coverage);
    if (a <= 0) return;
    float* p = &pixels_[index * 4];
    float keep = 1 - a;
    p[0] = Clamp01(c.r) * a + p[0] * keep;
    p[1] = Clamp01(c.g) * a + p[1] * keep;
    p[2] = Clamp01(c.b) * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

void Painter::ForRows(const std::function<void(int first, int end)>& rows) const {
    // The game's pictures are made while a window opens (and again for a cold cache): a large
    // one is painted in bands at once. Each pixel is blended by one band alone, in the same
    // order of layers, so the bands change no pixel.
    constexpr size_t kBandPixels = 128 * 128;
    const size_t pixels = size_t(width_) * size_t(height_);
    // A 512 by 512 picture allows 16 bands, fewer if the machine has fewer threads.
    // hardware_concurrency may return 0 when it does not know, hence the max.
    const size_t bands = std::min<size_t>(
        {pixels / kBandPixels, size_t(height_), std::max(1u, std::thread::hardware_concurrency())});
    if (bands <= 1) {
        rows(0, height_);
        return;
    }
    PaintWorkers::Run(bands, [&](size_t band) {
        // A band ends on the very row where the next begins, so no row is missed or painted twice:
        // 100 rows in 3 bands split at 33 and 66.
        rows(int(size_t(height_) * band / bands), int(size_t(height_) * (band + 1) / bands));
    });
}

void Painter::Fill(const Shape& shape, Color color) {
    Fill(shape, [color](float, float) { return color; });
}

void Painter::Fill(const Shape& shape, const Paint& paint) {
    ForRows([&](int first, int end) {
        for (int y = first; y < end; ++y) {
            for (int x = 0; x < width_; ++x) {
                // Shapes and paints are sampled at the pixel's centre, half a pixel in from its
                // corner.
                float px = float(x) + 0.5f, py = float(y) + 0.5f;
                float cover = Coverage(shape(px, py));
                if (cover <= 0) continue;
                Blend(size_t(y) * size_t(width_) + size_t(x), paint(px, py), cover);
            }
        }
    });
}

// Full strength inside the shape, fading to nothing at `radius` outside it: with radius 8,
// distance 4 gives 0.5 squared, 0.25. As the inside is painted too, a glow meant to lie behind a
// shape must come before that shape's Fill.
void Painter::Glow(const Shape& shape, Color color, float radius) {
    if (radius <= 0) return;
    ForRows([&](int first, int end) {
        for (int y = first; y < end; ++y) {
            for (int x = 0; x < width_; ++x) {
                float d = shape(float(x) + 0.5f, float(y) + 0.5f);
                if (d >= radius) continue;
                float t = d <= 0 ? 1.0f : 1.0f - d / radius;
                Blend(size_t(y) * size_t(width_) + size_t(x), color, t * t);
            }
        }
    });
}

// Coverage is full everywhere, but the paint's own alpha still decides how much of the lower
// layers shows through.
void Painter::Cover(const Paint& paint) {
    ForRows([&](int first, int end) {
        for (int y = first; y < end; ++y)
            for (int x = 0; x < width_; ++x)
                Blend(size_t(y) * size_t(width_) + size_t(x),
                      paint(float(x) + 0.5f, float(y) + 0.5f), 1.0f);
    });
}

Image Painter::Finish() const {
    Image image(width_, height_);
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        const float* p = &pixels_[i * 4];
        float a = p[3];
        // Skipping clear pixels avoids dividing by zero below and leaves them 0.
        if (a <= 0.0f) continue;
        image.rgba[i] = Color{p[0] / a, p[1] / a, p[2] / a, a}.ToPixel();
    }
    // Clear pixels next to painted ones take their neighbours' colour (still fully clear), so
    // smooth scaling on the GPU does not pull a dark fringe into the edges.
    std::vector<uint32_t> bled = image.rgba;
    // Reading from `image` and writing to `bled` keeps the spread to one pixel whatever the scan
    // order. At gives 0 outside the picture, so the borders need no special case.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (Image::Alpha(image.At(x, y)) != 0) continue;
            float r = 0, g = 0, b = 0, w = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    uint32_t n = image.At(x + dx, y + dy);
                    float a = float(Image::Alpha(n));
                    if (a == 0) continue;
                    Color c = Color::FromPixel(n);
                    // Weighting by alpha lets solid neighbours count for more: red at alpha 255
                    // and blue at alpha 85 mix to three quarters red.
                    r += c.r * a;
                    g += c.g * a;
                    b += c.b * a;
                    w += a;
                }
            }
            if (w > 0)
                bled[size_t(y) * size_t(width_) + size_t(x)] =
                    Color{r / w, g / w, b / w, 0}.ToPixel();
        }
    }
    image.rgba = std::move(bled);
    return image;
}

Painter::Shape Painter::Circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Painter::Shape Painter::Ellipse(float cx, float cy, float rx, float ry) {
    // Distance in the circle's space, scaled by the gradient length: close to exact near the
    // edge, which is all anti-aliasing needs.
    return [=](float x, float y) {
        float nx = (x - cx) / rx, ny = (y - cy) / ry;
        float k = std::hypot(nx, ny);
        float gx = nx / rx, gy = ny / ry;
        float g = std::hypot(gx, gy);
        // At the centre k and g both reach zero, so the smaller radius stands in for the depth.
        // Elsewhere, with equal radii r, the formula comes to (k - 1) * r, the exact circle
        // distance.
        if (g < 1e-6f) return -std::min(rx, ry);
        return (k - 1) * k / g;
    };
}

Painter::Shape Painter::Box(float cx, float cy, float hw, float hh, float corner) {
    // A corner larger than the smaller half size would turn the box inside out. The half sizes
    // must not be negative, as clamp needs its bounds in order.
    corner = std::clamp(corner, 0.0f, std::min(hw, hh));
    return [=](float x, float y) {
        // Distance to a box shrunk by `corner`, which the last line grows back with round corners.
        // For hw 10, hh 6 and corner 2, a point 13 right of the centre has qx 5 and qy -4, giving
        // 5 - 2 = 3.
        float qx = std::fabs(x - cx) - hw + corner;
        float qy = std::fabs(y - cy) - hh + corner;
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        float inside = std::min(std::max(qx, qy), 0.0f);
        return outside + inside - corner;
    };
}

Painter::Shape Painter::Polygon(std::vector<Point> points) {
    return [points = std::move(points)](float x, float y) {
        size_t n = points.size();
        // Fewer than three points enclose nothing; the huge distance keeps Fill from painting.
        if (n < 3) return 1e9f;
        float best = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            auto [xi, yi] = points[i];
            auto [xj, yj] = points[j];
            float ex = xj - xi, ey = yj - yi;
            float wx = x - xi, wy = y - yi;
            float len2 = ex * ex + ey * ey;
            // The nearest point on the edge, held between its ends. A repeated point makes an edge
            // of no length, measured as a point.
            float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0;
            float dx = wx - ex * t, dy = wy - ey * t;
            best = std::min(best, dx * dx + dy * dy);
            // Even-odd test with a ray to the right. Comparing both ends with the same strict >
            // counts a shared corner once and skips level edges, so yj - yi is never zero in the
            // division.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        float d = std::sqrt(best);
        return inside ? -d : d;
    };
}

Painter::Shape Painter::Capsule(float ax, float ay, float bx, float by, float radius) {
    return [=](float x, float y) {
        float ex = bx - ax, ey = by - ay;
        float len2 = ex * ex + ey * ey;
        // Equal ends leave t at 0, which makes the capsule a circle.
        float t = len2 > 0 ? Clamp01(((x - ax) * ex + (y - ay) * ey) / len2) : 0;
        return std::hypot(x - ax - ex * t, y - ay - ey * t) - radius;
    };
}

// The half width lies on both sides of the radius: radius 20 and half width 3 paint from 17 to 23.
Painter::Shape Painter::Ring(float cx, float cy, float radius, float halfWidth) {
    return Outline(Circle(cx, cy, radius), halfWidth);
}

Painter::Shape Painter::Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) {
        return std::min(a(x, y), b(x, y));
    };
}

// Negating `cut` swaps its inside and outside, and max keeps only points inside both. Near the
// corners this makes, the result can be less than the true distance, so a Glow reaches a little
// further there.
Painter::Shape Painter::Subtract(Shape from, Shape cut) {
    return [from = std::move(from), cut = std::move(cut)](float x, float y) {
        return std::max(from(x, y), -cut(x, y));
    };
}

Painter::Shape Painter::Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) {
        return std::max(a(x, y), b(x, y));
    };
}

Painter::Shape Painter::Outline(Shape shape, float halfWidth) {
    return [shape = std::move(shape), halfWidth](float x, float y) {
        return std::fabs(shape(x, y)) - halfWidth;
    };
}

// A negative amount shrinks the shape.
Painter::Shape Painter::Grow(Shape shape, float amount) {
    return [shape = std::move(shape), amount](float x, float y) { return shape(x, y) - amount; };
}

Painter::Paint Painter::Vertical(Color top, Color bottom, float y0, float y1) {
    return [=](float, float y) {
        // When y1 is not below y0 there is no span to divide by, and t stays 0 throughout.
        float t = y1 > y0 ? Clamp01((y - y0) / (y1 - y0)) : 0.0f;
        return top.Mix(bottom, t);
    };
}

Painter::Paint Painter::Radial(Color inner, Color outer, float cx, float cy, float radius) {
    return [=](float x, float y) {
        float t = radius > 0 ? Clamp01(std::hypot(x - cx, y - cy) / radius) : 1.0f;
        return inner.Mix(outer, t);
    };
}

Painter::Paint Painter::Sphere(Paint surface, float cx, float cy, float radius, float highlight) {
    return [surface = std::move(surface), cx, cy, radius, highlight](float x, float y) {
        Color c = surface(x, y);
        float nx = (x - cx) / radius, ny = (y - cy) / radius;
        float r2 = std::min(nx * nx + ny * ny, 1.0f);
        // Height of a unit ball above this point, which completes the surface normal. Points
        // beyond the radius were clamped to r2 = 1 and are lit like the rim. The radius must not
        // be zero.
        float nz = std::sqrt(1.0f - r2);
        // Light from the upper left and a little towards the viewer.
        const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
        float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
        // The constant part keeps the shaded side from going black. At the centre diffuse is 0.70
        // and light 0.875; facing the light it nears 1.13, hence the min below.
        float light = 0.28f + 0.85f * diffuse;
        float spec = std::pow(std::max(0.0f, diffuse), 24.0f) * highlight;
        return Color{std::min(1.0f, c.r * light + spec), std::min(1.0f, c.g * light + spec),
                     std::min(1.0f, c.b * light + spec), c.a};
    };
}

float Painter::Hash(uint32_t a, uint32_t b, uint32_t seed) {
    uint32_t h = Mix32(a * 0x9E3779B1U ^ Mix32(b * 0x85EBCA77U ^ Mix32(seed + 0x27D4EB2FU)));
    // Only 24 bits are kept because a float holds them exactly, so the result stays below 1; all
    // 32 could round up to it. Nesting the mixes makes (a, b) and (b, a) hash differently.
    return float(h >> 8) / float(1u << 24);
}

// Blends random values at the four whole-numbered points around (x, y). The points wrap after
// `period`, so the pattern tiles both ways: with period 4, x = 3.5 lies between points 3 and 0.
float Painter::Noise(float x, float y, int period, uint32_t seed) {
    if (period < 1) period = 1;
    float fx = std::floor(x), fy = std::floor(y);
    float tx = Smooth(x - fx), ty = Smooth(y - fy);
    auto wrap = [period](float v) {
        // % keeps the sign of its left side, so -1 with period 4 gives -1 and is moved up to 3.
        long m = long(v) % period;
        return uint32_t(m < 0 ? m + period : m);
    };
    uint32_t x0 = wrap(fx), x1 = wrap(fx + 1), y0 = wrap(fy), y1 = wrap(fy + 1);
    float a = Hash(x0, y0, seed), b = Hash(x1, y0, seed);
    float c = Hash(x0, y1, seed), d = Hash(x1, y1, seed);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float Painter::Fractal(float x, float y, int period, uint32_t seed, int octaves) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += Noise(x, y, period, seed + uint32_t(i) * 101u) * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return weight > 0 ? sum / weight : 0;
}

} // namespace engine
