#include "engine/render/PictureTurn.h"

#include "engine/render/PaintWorkers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Two channels of a pixel at a time (bytes 0 and 2, then 1 and 3): `a` and `b` weighed by
// 256 - t and t.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t t) {
    constexpr uint32_t kEven = 0x00ff00ffu;
    const uint32_t even = (((a & kEven) * (256 - t) + (b & kEven) * t) >> 8) & kEven;
    const uint32_t odd = ((((a >> 8) & kEven) * (256 - t) + ((b >> 8) & kEven) * t) >> 8) & kEven;
    return even | odd << 8;
}

// The smoothed pixel between the four from `p` (the top left one) and the next row, `tu` and
// `tv` 256ths of the way right and down: along the rows first, then down, each step rounding
// down as Mix does, so both ways give the same bytes.
uint32_t Smooth(const uint32_t* p, size_t rowPixels, uint32_t tu, uint32_t tv) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i top =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + rowPixels)), zero);
    const __m128i wu = _mm_set1_epi16(short(tu)), wu1 = _mm_set1_epi16(short(256 - tu));
    // Left pixels of both rows in one register, right ones in the other.
    const __m128i lefts = _mm_unpacklo_epi64(top, bottom), rights = _mm_unpackhi_epi64(top, bottom);
    const __m128i across =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lefts, wu1), _mm_mullo_epi16(rights, wu)), 8);
    const __m128i wv = _mm_set1_epi16(short(tv)), wv1 = _mm_set1_epi16(short(256 - tv));
    const __m128i lower = _mm_unpackhi_epi64(across, across);
    const __m128i down =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(across, wv1), _mm_mullo_epi16(lower, wv)), 8);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(down, zero)));
#else
    return Mix(Mix(p[0], p[1], tu), Mix(p[rowPixels], p[rowPixels + 1], tu), tv);
#endif
}

uint32_t Tinted(uint32_t pixel, const uint8_t tint[4]) {
    uint32_t out = 0;
    for (unsigned c = 0; c < 4; ++c)
        out |= (((pixel >> (8 * c)) & 0xffu) * tint[c] / 255u) << (8 * c);
    return out;
}

// The first and past-the-last x in [0, width) where a + x * step stays in [low, high), for both
// coordinates; `inside` tells one x exactly, and settles the ends the estimate leaves unsure.
template <class Inside>
std::pair<int, int> Span(int width, const Inside& inside, int64_t u, int64_t stepU, int64_t lowU,
                         int64_t highU, int64_t v, int64_t stepV, int64_t lowV, int64_t highV) {
    double from = 0, to = width;
    auto narrow = [&](int64_t a, int64_t step, int64_t low, int64_t high) {
        if (step == 0) {
            if (a < low || a >= high) to = from;
            return;
        }
        double x0 = double(low - a) / double(step), x1 = double(high - a) / double(step);
        if (x0 > x1) std::swap(x0, x1);
        from = std::max(from, x0);
        to = std::min(to, x1);
    };
    narrow(u, stepU, lowU, highU);
    narrow(v, stepV, lowV, highV);
    if (!(from < to)) return {0, 0};
    int a = int(std::clamp(std::ceil(from), 0.0, double(width)));
    int b = int(std::clamp(std::ceil(to), 0.0, double(width)));
    // The estimate is within a pixel of the exact ends.
    while (a > 0 && inside(a - 1))
        --a;
    while (a < b && !inside(a))
        ++a;
    while (b < width && inside(b))
        ++b;
    while (b > a && !inside(b - 1))
        --b;
    return {a, b};
}

} // namespace

std::pair<int, int> PictureTurn::Box(float w, float h, double degrees) {
    const double a = degrees * kPi / 180;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const double aw = std::fabs(double(w)), ah = std::fabs(double(h));
    return {int(std::ceil(aw * c + ah * s)) + 2, int(std::ceil(aw * s + ah * c)) + 2};
}

void PictureTurn::Draw(const Image& picture, float w, float h, double degrees, bool mirrorX,
                       bool mirrorY, const uint8_t tint[4], float centreX, float centreY,
                       void* pixels, int pitch, int boxW, int boxH) {
    if (picture.Empty() || boxW <= 0 || boxH <= 0 || !(std::fabs(w) > 0) || !(std::fabs(h) > 0))
        return;
    const int pw = picture.width, ph = picture.height;
    const double a = degrees * kPi / 180;
    const double c = std::cos(a), s = std::sin(a);
    // Picture pixels per screen pixel, signed for a mirror.
    const double kx = double(pw) / std::fabs(double(w)) * (mirrorX ? -1 : 1);
    const double ky = double(ph) / std::fabs(double(h)) * (mirrorY ? -1 : 1);
    // A screen offset (x, y) from the centre turns back to (x c + y s, -x s + y c) in the
    // picture's own frame; in the picture's pixels, from its top left pixel's centre:
    const double ux = c * kx, vx = -s * ky; // along a row of the box
    const double uy = s * kx, vy = c * ky;  // down a column
    constexpr double kOne = 65536;
    const int64_t stepU = std::llround(ux * kOne), stepV = std::llround(vx * kOne);
    // Smoothing reaches half a pixel past the outer pixels' centres, then stops.
    const int64_t lowU = -kOne / 2, highU = int64_t(pw) * int64_t(kOne) - kOne / 2;
    const int64_t lowV = -kOne / 2, highV = int64_t(ph) * int64_t(kOne) - kOne / 2;
    const bool plain = tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255;
    const uint32_t* src = picture.rgba.data();
    // The inner pixels, whose four neighbours are all inside the picture, are taken without
    // any check; the half-pixel rim round them stands in the outer pixels past the edge.
    const int64_t innerU = int64_t(pw - 1) * int64_t(kOne),
                  innerV = int64_t(ph - 1) * int64_t(kOne);
    const auto row = [&](int y) {
        auto* out =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch));
        const double dx = 0.5 - double(centreX), dy = double(y) + 0.5 - double(centreY);
        const int64_t u0 = std::llround((dx * ux + dy * uy + pw / 2.0 - 0.5) * kOne);
        const int64_t v0 = std::llround((dx * vx + dy * vy + ph / 2.0 - 0.5) * kOne);
        auto at = [&](int x) {
            return std::pair<int64_t, int64_t>{u0 + x * stepU, v0 + x * stepV};
        };
        auto covered = [&](int x) {
            const auto [u, v] = at(x);
            return u >= lowU && u < highU && v >= lowV && v < highV;
        };
        auto inner = [&](int x) {
            const auto [u, v] = at(x);
            return u >= 0 && u < innerU && v >= 0 && v < innerV;
        };
        const auto [from, to] = Span(boxW, covered, u0, stepU, lowU, highU, v0, stepV, lowV, highV);
        const auto [innerFrom, innerTo] =
            from < to ? Span(boxW, inner, u0, stepU, 0, innerU, v0, stepV, 0, innerV)
                      : std::pair<int, int>{0, 0};
        std::fill(out, out + from, 0u);
        std::fill(out + std::max(from, to), out + boxW, 0u);
        for (int x = from; x < to; ++x) {
            uint32_t pixel;
            if (x >= innerFrom && x < innerTo) {
                // Below 2^31 for any picture that fits a texture.
                const auto [u, v] = at(x);
                const uint32_t* p = src + size_t(v >> 16) * size_t(pw) + size_t(u >> 16);
                const uint32_t p00 = p[0], p01 = p[1], p10 = p[pw], p11 = p[pw + 1];
                if ((p00 | p01 | p10 | p11) == 0) {
                    out[x] = 0; // clear all round (the corners of a round picture)
                    continue;
                }
                const uint32_t tu = uint32_t(u >> 8) & 0xffu, tv = uint32_t(v >> 8) & 0xffu;
                pixel = Smooth(p, size_t(pw), tu, tv);
            } else {
                const auto [u, v] = at(x);
                const int64_t fu = u >> 16, fv = v >> 16; // floor, also below zero
                const int x0 = int(std::max<int64_t>(fu, 0));
                const int x1 = int(std::min<int64_t>(fu + 1, pw - 1));
                const int y0 = int(std::max<int64_t>(fv, 0));
                const int y1 = int(std::min<int64_t>(fv + 1, ph - 1));
                const uint32_t tu = uint32_t(u >> 8) & 0xffu, tv = uint32_t(v >> 8) & 0xffu;
                const uint32_t* row0 = src + size_t(y0) * size_t(pw);
                const uint32_t* row1 = src + size_t(y1) * size_t(pw);
                pixel = Mix(Mix(row0[x0], row0[x1], tu), Mix(row1[x0], row1[x1], tu), tv);
            }
            out[x] = plain ? pixel : Tinted(pixel, tint);
        }
    };
    // A large box (a planet) is turned in bands of rows side by side, each row as on its own.
    constexpr int kBandRows = 32;
    constexpr int kFewestPixels = 128 * 128;
    if (boxW * boxH < kFewestPixels) {
        for (int y = 0; y < boxH; ++y)
            row(y);
        return;
    }
    PaintWorkers::Run(size_t(boxH + kBandRows - 1) / kBandRows, [&](size_t band) {
        for (int y = int(band) * kBandRows; y < std::min(boxH, int(band + 1) * kBandRows); ++y)
            row(y);
    });
}

} // namespace engine
