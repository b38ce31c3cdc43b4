#pragma once
// Pixels on the CPU: a width, a height and one RGBA word per pixel, rows from the top, with
// straight alpha. Each word holds red in its lowest byte, then green, blue and alpha, which is
// SDL's RGBA32 layout on this platform. Pictures are made as Images and uploaded to textures;
// a captured frame comes back as one.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba;

    Image() = default;
    Image(int w, int h, uint32_t fill = 0)
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0), rgba(size_t(width) * size_t(height), fill) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y); 0 (clear) outside the image.
    uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return rgba[size_t(y) * size_t(width) + size_t(x)];
    }
    static uint8_t Alpha(uint32_t pixel) { return uint8_t(pixel >> 24); }
};

} // namespace engine
