#pragma once
// Colour difference as people with and without a colour-vision deficiency see it, for tests of
// the game's palettes.
//
// - Simulate(): Machado, Oliveira and Fernandes (2009), "A physiologically-based model for
//   simulation of color vision deficiency", at full severity: one 3x3 matrix per deficiency,
//   applied to linear sRGB, the result clamped to the sRGB gamut.
// - Lab(): sRGB (8 bits a channel) to CIELAB under D65.
// - DeltaE00(): CIEDE2000 with kL = kC = kH = 1, as written out by Sharma, Wu and Dalal (2005),
//   "The CIEDE2000 color-difference formula: implementation notes, supplementary test data,
//   and mathematical observations"; their 34 test pairs check it (PaletteTest).

#include "engine/render/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace colourvision {

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<Vision, 4> kVisions = {Vision::Normal, Vision::Protanopia,
                                                   Vision::Deuteranopia, Vision::Tritanopia};

inline const char* Name(Vision v) {
    switch (v) {
    case Vision::Normal:
        return "normal vision";
    case Vision::Protanopia:
        return "protanopia";
    case Vision::Deuteranopia:
        return "deuteranopia";
    case Vision::Tritanopia:
        return "tritanopia";
    }
    return "?";
}

struct Lab {
    double L, a, b;
};
using Rgb = std::array<double, 3>; // linear sRGB, 0..1

inline double Linear(uint32_t channel) {
    const double c = double(channel) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline Rgb LinearRgb(uint32_t rgb) {
    return {Linear((rgb >> 16) & 0xff), Linear((rgb >> 8) & 0xff), Linear(rgb & 0xff)};
}

inline Rgb Simulate(const Rgb& c, Vision v) {
    using M = std::array<std::array<double, 3>, 3>;
    static const M protan = {{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
    static const M deutan = {{{0.367322, 0.860646, -0.227968},
                              {0.280085, 0.672501, 0.047413},
                              {-0.011820, 0.042940, 0.968881}}};
    static const M tritan = {{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};
    if (v == Vision::Normal) return c;
    const M& m = v == Vision::Protanopia ? protan : v == Vision::Deuteranopia ? deutan : tritan;
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        const double x = m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2];
        out[i] = std::fmin(1.0, std::fmax(0.0, x));
    }
    return out;
}

inline Lab ToLab(const Rgb& c) {
    const double x = 0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2];
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = 0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2];
    auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// The colour 0xRRGGBB as seen with the vision, in CIELAB.
inline Lab Seen(uint32_t rgb, Vision v) {
    return ToLab(Simulate(LinearRgb(rgb), v));
}

inline double DeltaE00(const Lab& p, const Lab& q) {
    constexpr double kPi = 3.14159265358979323846;
    auto rad = [](double deg) { return deg * kPi / 180.0; };
    auto deg = [](double r) { return r * 180.0 / kPi; };
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    auto hue = [&](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const double dL = q.L - p.L, dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
    const double lMean = (p.L + q.L) / 2, cpMean = (c1p + c2p) / 2;
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else
            hMean = (h1 + h2 < 360 ? h1 + h2 + 360 : h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(rad(hMean - 30)) + 0.24 * std::cos(rad(2 * hMean)) +
                     0.32 * std::cos(rad(3 * hMean + 6)) - 0.20 * std::cos(rad(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cp7 = std::pow(cpMean, 7);
    const double rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    const double l50 = (lMean - 50) * (lMean - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cpMean, sh = 1 + 0.015 * cpMean * t;
    const double rt = -std::sin(rad(2 * dTheta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

// The contrast ratio of two colours by their relative luminance (WCAG 2): 1 for the same
// luminance up to 21 for white on black. Shapes and marks want at least 3 against their ground.
inline double ContrastRatio(uint32_t p, uint32_t q) {
    const auto luminance = [](uint32_t rgb) {
        const Rgb c = LinearRgb(rgb);
        return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    };
    const double a = luminance(p) + 0.05, b = luminance(q) + 0.05;
    return a > b ? a / b : b / a;
}

// The smallest difference between any two of the colours, seen with the vision.
template <size_t N> double WeakestPair(const std::array<uint32_t, N>& colours, Vision v) {
    double weakest = 1e9;
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            weakest = std::fmin(weakest, DeltaE00(Seen(colours[i], v), Seen(colours[j], v)));
    return weakest;
}

// A picture's core colour (or that of the box from left, top to right, bottom in it): the
// per-channel median of its brightest clearly coloured pixels (opaque, at least 40% saturated, at
// least half as bright as the brightest such pixel's value), which leaves out dark rims and faces,
// white hot spots and soft glows, as 0xRRGGBB.
inline uint32_t CoreColour(const engine::Image& image, int left = 0, int top = 0, int right = -1,
                           int bottom = -1) {
    using engine::Image;
    if (right < 0) right = image.width;
    if (bottom < 0) bottom = image.height;
    struct Pixel {
        uint32_t r, g, b, hi;
    };
    std::vector<Pixel> coloured;
    uint32_t brightest = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t pixel = image.At(x, y);
            if (Image::Alpha(pixel) < 250) continue;
            const uint32_t r = pixel & 0xff, g = (pixel >> 8) & 0xff, b = (pixel >> 16) & 0xff;
            const uint32_t hi = std::max({r, g, b}), lo = std::min({r, g, b});
            if (hi == 0 || (hi - lo) * 10 < hi * 4) continue;
            coloured.push_back({r, g, b, hi});
            brightest = std::max(brightest, hi);
        }
    std::array<std::vector<uint32_t>, 3> channels;
    for (const Pixel& p : coloured) {
        if (p.hi * 2 < brightest) continue;
        channels[0].push_back(p.r);
        channels[1].push_back(p.g);
        channels[2].push_back(p.b);
    }
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
        auto& v = channels[c];
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        rgb |= v[v.size() / 2] << (8 * (2 - c));
    }
    return rgb;
}

} // namespace colourvision
