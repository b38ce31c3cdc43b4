// The game's pictures as the engine gets them: every role the scenes and the code name, each
// one visible, the space tiles seamless, and all of them drawable and kept whole by the cache.

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/PictureCache.h"
#include "engine/render/PictureLibrary.h"
#include "engine/render/PngFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using engine::Canvas;
using engine::Color;
using engine::Image;
using engine::PictureCache;
using engine::PictureLibrary;
using engine::PngFile;
using engine::TextAlign;

namespace {

// Reads a pixel with red in the lowest byte, then green, then blue, and leaves alpha out of the
// comparison. Each channel must be within the tolerance by itself; errors are not added up.
bool Near(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b, int tolerance) {
    // The casts to int come before the subtraction because unsigned values would wrap: 0x10 less
    // 0x15 has to give 5 here, not a huge number.
    auto off = [](uint32_t got, uint32_t want) { return std::abs(int(got) - int(want)); };
    return off(pixel & 0xff, r) <= tolerance && off((pixel >> 8) & 0xff, g) <= tolerance &&
           off((pixel >> 16) & 0xff, b) <= tolerance;
}

} // namespace

TEST(Pictures, BuiltinHoldsEveryRoleTheGameNames) {
    const auto& library = PictureLibrary::Builtin();
    for (const char* name : {"ship",
                             "ship_frame",
                             "muzzle_flash",
                             "debris",
                             "shield_ring",
                             "enemy_ball",
                             "enemy_square",
                             "enemy_triangle",
                             "enemy_rectangle",
                             "bullet",
                             "bullet_red",
                             "bullet_blue",
                             "bullet_green",
                             "bullet_yellow",
                             "coin",
                             "gem",
                             "powerup_shield",
                             "powerup_freeze",
                             "powerup_doubler",
                             "powerup_magnet",
                             "explosion",
                             "smoke",
                             "particle",
                             "circle",
                             "planet_1",
                             "planet_2",
                             "planet_3",
                             "planet_4",
                             "planet_5",
                             "background_tile",
                             "star_field",
                             "panel",
                             "button",
                             "button_disabled",
                             "icon_sound_on",
                             "icon_sound_off",
                             "white"}) {
        EXPECT_NE(library.Find(name), nullptr) << name;
    }
    // An unknown name has to give null; if Find handed out a substitute picture, the checks above
    // would pass for missing art too.
    EXPECT_EQ(library.Find("no_such_picture"), nullptr);
}

TEST(Pictures, EveryBuiltinPictureShowsSomething) {
    const auto& library = PictureLibrary::Builtin();
    auto names = library.Names();
    ASSERT_FALSE(names.empty());
    // Names come in sorted order, which lets two libraries be compared list against list, as the
    // cache test does.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const Image* image = library.Find(name);
        ASSERT_NE(image, nullptr);
        ASSERT_FALSE(image->Empty());
        // One 32-bit value holds a whole pixel, so the buffer length must be exactly width times
        // height.
        ASSERT_EQ(image->rgba.size(), size_t(image->width) * size_t(image->height));
        // One fully opaque pixel is enough; a picture that is translucent throughout fails, even
        // if it would be faintly visible.
        bool opaque = std::any_of(image->rgba.begin(), image->rgba.end(),
                                  [](uint32_t p) { return Image::Alpha(p) == 255; });
        EXPECT_TRUE(opaque);
    }
}

// Background tiles scroll side by side, so the right edge must run on into the left one.
TEST(Pictures, SpaceTilesJoinWithoutASeam) {
    for (const char* name : {"background_tile", "star_field"}) {
        SCOPED_TRACE(name);
        const Image* tile = PictureLibrary::Builtin().Find(name);
        ASSERT_NE(tile, nullptr);
        // Sums the differences of all four channels, alpha included, down two columns and averages
        // them over the height. Two columns that differ by 1 in every channel give 4.
        auto columnGap = [&](int a, int b) {
            double sum = 0;
            for (int y = 0; y < tile->height; ++y) {
                uint32_t p = tile->At(a, y), q = tile->At(b, y);
                for (int shift = 0; shift < 32; shift += 8)
                    sum += std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
            }
            return sum / tile->height;
        };
        // The same measure along two rows, so the tile is also checked for joining top to bottom.
        auto rowGap = [&](int a, int b) {
            double sum = 0;
            for (int x = 0; x < tile->width; ++x) {
                uint32_t p = tile->At(x, a), q = tile->At(x, b);
                for (int shift = 0; shift < 32; shift += 8)
                    sum += std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
            }
            return sum / tile->width;
        };
        // Across the seam the change is no larger than between neighbouring columns inside.
        double inside = (columnGap(100, 101) + columnGap(300, 301) + rowGap(100, 101)) / 3;
        // The seam is compared with the picture's own grain. An inside average of 3 allows up to
        // 10 at the seam, and the fixed 4 leaves a little room for a tile so smooth that its
        // average is near zero. The sampled columns and rows reach 301 and 101, so a tile has to
        // be larger than that.
        EXPECT_LE(columnGap(tile->width - 1, 0), inside * 2 + 4);
        EXPECT_LE(rowGap(tile->height - 1, 0), inside * 2 + 4);
    }
}

// Draws every builtin picture with its name on one sheet; every picture has to reach the
// screen. The sheet is kept where CHROMA_PICTURE_SHEET points, for a look at the art.
TEST(Pictures, SheetOfEveryPictureDraws) {
    engine::Log::SetEcho(false);
    const auto names = PictureLibrary::Builtin().Names();
    const int columns = 8, cell = 160, label = 24;
    // Rounds up so that a part-filled last row gets its space: 37 names need (37 + 7) / 8 = 5
    // rows.
    const int rows = int((names.size() + columns - 1) / columns);
    auto canvas = Canvas::Offscreen(columns * cell, rows * (cell + label));
    ASSERT_NE(canvas, nullptr);
    canvas->Clear(Color::Hex(0x202432));
    for (size_t i = 0; i < names.size(); ++i) {
        // The integer division by columns must happen before the conversion to float. Picture 10
        // falls in column 2 of row 1, so its cell starts at 320, 184.
        float left = float(int(i) % columns * cell), top = float(int(i) / columns * (cell + label));
        const Image* image = PictureLibrary::Builtin().Find(names[i]);
        // Shrinks the longer side to 140 so the picture stays inside its 160 cell, and never
        // enlarges: a side of 280 gives 0.5, one of 64 stays at 1.
        float scale = std::min(1.0f, 140.0f / float(std::max(image->width, image->height)));
        // The rule above never goes past 1, so this picture gets its enlargement by hand.
        if (names[i] == "white") scale = 60;
        // Black at 35% over the sheet's 0x202432 leaves 65% of each channel, about 0x15, 0x17,
        // 0x20. The sampling below takes that as the colour of an empty cell, so a change to
        // either colour here has to be carried over there.
        canvas->FillRect(left + 4, top + 4, cell - 8, cell - 8, Color::Hex(0x000000, 0.35f));
        canvas->DrawPicture(names[i], left + cell / 2.0f, top + cell / 2.0f,
                            float(image->width) * scale, float(image->height) * scale, 0,
                            Color::White());
        canvas->DrawText(names[i], left, top + cell, cell, label, 15, Color::White(),
                         TextAlign::Center);
    }
    Image sheet = canvas->Capture();
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Must repeat the layout used for drawing, or the samples land in another picture's cell:
        // picture 10 has its centre at 400, 264.
        int cx = int(i) % columns * cell + cell / 2,
            cy = int(i) / columns * (cell + label) + cell / 2;
        // Looks at every second pixel of a 140 by 120 area, 4200 samples in all, and wants more
        // than 20 that differ from the empty cell. The area ends 60 below the centre while the
        // name starts at 80, so the label cannot pass for a picture.
        int changed = 0;
        for (int y = cy - 60; y < cy + 60; y += 2)
            for (int x = cx - 70; x < cx + 70; x += 2)
                changed += !Near(sheet.At(x, y), 0x15, 0x17, 0x20, 6);
        EXPECT_GT(changed, 20);
    }
    // Without the variable nothing is written and the test rests on the samples alone.
    if (const char* out = std::getenv("CHROMA_PICTURE_SHEET")) {
        const engine::Outcome saved = PngFile::Save(out, sheet);
        EXPECT_TRUE(saved) << saved.error().Message();
    }
}

// Every picture of the art fits the cache file's bounds and comes back from it pixel for pixel.
TEST(Pictures, TheCacheKeepsEveryPictureWhole) {
    testsupport::TempFolder folder;
    const auto file = folder.Path() / "pictures.bin";
    const PictureLibrary& art = PictureLibrary::Builtin();
    // Writing and reading use the same key, so what is tested here is the content, not the
    // handling of a key that differs.
    ASSERT_TRUE(PictureCache::Write(file, art, PictureCache::CodeKey()));
    auto read = PictureCache::Read(file, PictureCache::CodeKey());
    ASSERT_TRUE(read) << read.error().Message();
    // Stops the test if the lists differ, because the loop dereferences what the read library
    // finds under the art's names.
    ASSERT_EQ(read.value().Names(), art.Names());
    for (const std::string& name : art.Names()) {
        SCOPED_TRACE(name);
        // Compares inside EXPECT_TRUE so a failure reports the picture's name from the trace and
        // not a dump of pixel values.
        EXPECT_TRUE(read.value().Find(name)->rgba == art.Find(name)->rgba);
    }
}
