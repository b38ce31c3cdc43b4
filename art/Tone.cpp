#include "art/Tone.h"

#include <algorithm>
#include <cmath>

using engine::Color;

namespace {

struct Hsv {
    float h, s, v; // h in turns (0..1)
};

Hsv ToHsv(Color c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    const float d = hi - lo;
    float h = 0;
    if (d > 0) {
        if (hi == c.r)
            h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
        else if (hi == c.g)
            h = (c.b - c.r) / d + 2.0f;
        else
            h = (c.r - c.g) / d + 4.0f;
    }
    return {h / 6.0f, hi > 0 ? d / hi : 0.0f, hi};
}

Color FromHsv(Hsv x, float alpha) {
    const float h = (x.h - std::floor(x.h)) * 6.0f;
    const float c = x.v * x.s;
    const float m = x.v - c;
    const float y = c * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (h < 1)
        r = c, g = y;
    else if (h < 2)
        r = y, g = c;
    else if (h < 3)
        g = c, b = y;
    else if (h < 4)
        g = y, b = c;
    else if (h < 5)
        r = y, b = c;
    else
        r = c, b = y;
    return {r + m, g + m, b + m, alpha};
}

// The factor that takes `from` to `to`, pushing a shade past 1 only as far as it had room.
float Scale(float shade, float from, float to) {
    if (from <= 0) return shade;
    if (to <= from) return shade * to / from;
    // Brighter or more saturated: close the same fraction of the gap to 1.
    return shade + (1 - shade) * (to - from) / (1 - from + 1e-6f) * (shade / from);
}

} // namespace

Color Tone::operator()(uint32_t hex, float alpha) const {
    if (from_ == to_) return Color::Hex(hex, alpha);
    const Hsv f = ToHsv(Color::Hex(from_)), t = ToHsv(Color::Hex(to_)), s = ToHsv(Color::Hex(hex));
    Hsv out{s.h + (t.h - f.h), std::clamp(Scale(s.s, f.s, t.s), 0.0f, 1.0f),
            std::clamp(Scale(s.v, f.v, t.v), 0.0f, 1.0f)};
    return FromHsv(out, alpha);
}
