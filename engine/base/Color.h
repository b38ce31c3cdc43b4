#pragma once
// A colour as four components from 0 to 1 with straight (not premultiplied) alpha. Tints
// multiply a picture by it; fills and text are drawn in it.

#include <cmath>
#include <cstdint>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    // A component as a byte, 0..255, rounded to nearest; outside 0..1 (or NaN) it is clamped.
    static uint8_t ToByte(float v) {
        if (!(v > 0.0f)) return 0; // also catches NaN
        if (v >= 1.0f) return 255;
        return uint8_t(std::lround(v * 255.0f));
    }
    // Packs into one RGBA pixel (red in the lowest byte, as Image stores it); components
    // outside 0..1 are clamped.
    uint32_t ToPixel() const;
    static Color FromPixel(uint32_t pixel);
    // 0xRRGGBB with full opacity, or with the given alpha.
    static Color Hex(uint32_t rgb, float alpha = 1.0f);
    // Component-wise blend: t = 0 gives this colour, t = 1 gives `other`.
    Color Mix(const Color& other, float t) const;
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color Scaled(float k) const { return {r * k, g * k, b * k, a}; }
    // Relative luminance of the sRGB colour, 0 for black to 1 for white (alpha left out).
    float Luminance() const;
    // The contrast ratio of two colours, from 1 (alike) to 21 (black on white).
    static float Contrast(const Color& a, const Color& b);

    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace engine
