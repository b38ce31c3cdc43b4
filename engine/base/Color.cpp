/*
 * Converts colours to and from packed integers and computes luminance, contrast and blends.
 */
#include "engine/base/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

uint32_t Color::ToPixel() const {
    // Each byte is widened to unsigned before shifting, since alpha shifted by 24 would not fit a
    // signed int. Opaque red packs to 0xff0000ff.
    return uint32_t(ToByte(r)) | (uint32_t(ToByte(g)) << 8) | (uint32_t(ToByte(b)) << 16) |
           (uint32_t(ToByte(a)) << 24);
}

Color Color::FromPixel(uint32_t pixel) {
    return {float(pixel & 0xff) / 255.0f, float((pixel >> 8) & 0xff) / 255.0f,
            float((pixel >> 16) & 0xff) / 255.0f, float((pixel >> 24) & 0xff) / 255.0f};
}

Color Color::Hex(uint32_t rgb, float alpha) {
    // Red is the high byte here but the lowest in FromPixel, so the two layouts are not
    // interchangeable.
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
            float(rgb & 0xff) / 255.0f, alpha};
}

float Color::Luminance() const {
    auto linear = [](float c) {
        c = c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

float Color::Contrast(const Color& a, const Color& b) {
    const float la = a.Luminance(), lb = b.Luminance();
    // The added 0.05 keeps the divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Color::Mix(const Color& other, float t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t,
            a + (other.a - a) * t};
}

} // namespace engine
