#pragma once
// Paints pictures in code on the CPU. Shapes are signed distance functions (negative inside,
// in pixels), so every edge comes out anti-aliased and shapes combine by union, subtraction
// and outline. Paint is laid over what is there ("over" blending, premultiplied inside) and
// Finish hands back an Image with straight alpha. The game's art draws every builtin
// picture with it; nothing here needs SDL.

#include "engine/render/Color.h"
#include "engine/render/Image.h"

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Painter {
public:
    // Signed distance from a point to a shape's edge, in pixels; negative inside.
    using Shape = std::function<float(float x, float y)>;
    // The colour at a point, for gradients and textures.
    using Paint = std::function<Color(float x, float y)>;
    using Point = std::pair<float, float>;

    Painter(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Lays a colour or a paint over the pixels the shape covers, edges anti-aliased.
    void Fill(const Shape& shape, Color color);
    void Fill(const Shape& shape, const Paint& paint);
    // A soft halo outside the shape that fades to nothing over `radius` pixels.
    void Glow(const Shape& shape, Color color, float radius);
    // Lays a paint over every pixel (backgrounds); the paint's alpha is its coverage.
    void Cover(const Paint& paint);
    // Fill, Glow and Cover call their shape and paint from several threads at once on a large
    // picture, each for rows of its own: they must only read what they capture. Every pixel
    // comes out as it would painted row after row.

    Image Finish() const;

    // Shapes. Coordinates are pixels from the top left; y grows downwards.
    static Shape Circle(float cx, float cy, float radius);
    static Shape Ellipse(float cx, float cy, float rx, float ry);
    // A box of half sizes hw and hh with corners rounded by `corner`.
    static Shape Box(float cx, float cy, float hw, float hh, float corner = 0);
    // A convex or concave polygon, points in either order.
    static Shape Polygon(std::vector<Point> points);
    // A line segment from a to b thickened to `radius`, with round ends.
    static Shape Capsule(float ax, float ay, float bx, float by, float radius);
    static Shape Ring(float cx, float cy, float radius, float halfWidth);
    static Shape Union(Shape a, Shape b);
    static Shape Subtract(Shape from, Shape cut);
    static Shape Intersect(Shape a, Shape b);
    // A band of `halfWidth` either side of the shape's edge.
    static Shape Outline(Shape shape, float halfWidth);
    // The shape grown (positive) or shrunk (negative) by `amount` pixels.
    static Shape Grow(Shape shape, float amount);

    // Paints. A top-to-bottom gradient between y0 and y1 (clamped beyond).
    static Paint Vertical(Color top, Color bottom, float y0, float y1);
    // A gradient from the centre (inner) to `radius` (outer), clamped beyond.
    static Paint Radial(Color inner, Color outer, float cx, float cy, float radius);
    // The surface paint lit as a ball of that centre and radius, the light from the upper left:
    // darker towards the lower right edge, with a soft highlight.
    static Paint Sphere(Paint surface, float cx, float cy, float radius, float highlight = 0.35f);

    // Value noise from 0 to 1, smooth, repeating every `period` units in x and y (tiles that
    // join without a seam); `seed` picks the pattern.
    static float Noise(float x, float y, int period, uint32_t seed);
    // Several octaves of Noise, from 0 to 1.
    static float Fractal(float x, float y, int period, uint32_t seed, int octaves);
    // A whole-number hash from 0 to 1, for scattering stars.
    static float Hash(uint32_t a, uint32_t b, uint32_t seed);

private:
    void Blend(size_t index, Color color, float coverage);
    // Calls `rows(first, end)` over bands of rows that together make the whole picture.
    void ForRows(const std::function<void(int first, int end)>& rows) const;

    int width_;
    int height_;
    std::vector<float> pixels_; // premultiplied r, g, b, a per pixel
};

} // namespace engine
