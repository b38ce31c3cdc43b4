#pragma once
// The four bullet and enemy colours as they are painted, in two palettes: the standard one, and
// one for colour-blind players in which every pair stays far apart under red-, green- and
// blue-blindness too (a vermillion, a blue, a sky blue and a yellow). Rows are in the order of
// the game's colour table (red, blue, green, yellow); the table's rows point here for their
// paint.
//
// Every picture in a colour is drawn in both palettes: the colour-blind one under the standard
// picture's name with kColourBlindSuffix appended. Canvas::UsePictureVariant switches the
// window to it, so scenes and code keep naming the standard pictures.

#include <array>
#include <cstdint>

enum class Palette { Standard, ColourBlind };

struct PaintedColour {
    uint32_t standard;    // 0xRRGGBB
    uint32_t colourBlind; // 0xRRGGBB
    // The picture of the colour's mark on the shop cards and the selected-bullet mark: the
    // shape of the enemy the colour hurts, so the colour is never the only cue.
    const char* mark;

    uint32_t In(Palette palette) const {
        return palette == Palette::ColourBlind ? colourBlind : standard;
    }
};

inline constexpr std::array<PaintedColour, 4> kPaintedColours = {{
    {0xff3b3b, 0xb03a00, "mark_red"},    // red; vermillion
    {0x3d8bff, 0x1460d0, "mark_blue"},   // blue; a deeper blue
    {0x3dff6a, 0x50c7fe, "mark_green"},  // green; sky blue
    {0xffd83d, 0xffea52, "mark_yellow"}, // yellow; a lighter yellow
}};

inline constexpr const char* kColourBlindSuffix = ".cb";
