#pragma once
// A picture scaled and turned at any angle in one pass, for the software renderer: SDL's own
// turning scales a copy of the picture, turns it into another new surface and only then blends
// it, for every draw, which costs a spinning planet several milliseconds a frame. This writes
// the turned picture straight into pixels the caller keeps (a streaming texture), sampling the
// picture with bilinear smoothing as SDL's smooth turning does; the caller blends them.
//
// Turning is clockwise on screen (y grows downwards), as SDL's; a mirrored picture is mirrored
// in its own frame first, then turned. Pixels are RGBA bytes in memory (Image's layout).

#include "engine/render/Image.h"

#include <cstdint>
#include <utility>

namespace engine {

class PictureTurn {
public:
    // The box, in whole pixels, that holds a w by h picture turned by `degrees`, with a pixel
    // to spare on each side for the smoothing.
    static std::pair<int, int> Box(float w, float h, double degrees);

    // Writes the picture, scaled to w by h, mirrored as asked and turned by `degrees` about the
    // point (centreX, centreY) of the box, into the box's boxW by boxH pixels (rows `pitch`
    // bytes apart), each channel multiplied by `tint` over 255; the rest of the box is
    // transparent. Nothing is written for an empty picture or box.
    static void Draw(const Image& picture, float w, float h, double degrees, bool mirrorX,
                     bool mirrorY, const uint8_t tint[4], float centreX, float centreY,
                     void* pixels, int pitch, int boxW, int boxH);
};

} // namespace engine
