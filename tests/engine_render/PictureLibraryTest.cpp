#include "engine/render/PictureLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using engine::Image;
using engine::PictureLibrary;

TEST(PictureLibrary, BuiltinHoldsEveryRoleTheGameNames) {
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
    EXPECT_EQ(library.Find("no_such_picture"), nullptr);
}

TEST(PictureLibrary, EveryBuiltinPictureShowsSomething) {
    const auto& library = PictureLibrary::Builtin();
    auto names = library.Names();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const Image* image = library.Find(name);
        ASSERT_NE(image, nullptr);
        ASSERT_FALSE(image->Empty());
        ASSERT_EQ(image->rgba.size(), size_t(image->width) * size_t(image->height));
        bool opaque = std::any_of(image->rgba.begin(), image->rgba.end(),
                                  [](uint32_t p) { return Image::Alpha(p) == 255; });
        EXPECT_TRUE(opaque);
    }
}

// Background tiles scroll side by side, so the right edge must run on into the left one.
TEST(PictureLibrary, SpaceTilesJoinWithoutASeam) {
    for (const char* name : {"background_tile", "star_field"}) {
        SCOPED_TRACE(name);
        const Image* tile = PictureLibrary::Builtin().Find(name);
        ASSERT_NE(tile, nullptr);
        auto columnGap = [&](int a, int b) {
            double sum = 0;
            for (int y = 0; y < tile->height; ++y) {
                uint32_t p = tile->At(a, y), q = tile->At(b, y);
                for (int shift = 0; shift < 32; shift += 8)
                    sum += std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
            }
            return sum / tile->height;
        };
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
        EXPECT_LE(columnGap(tile->width - 1, 0), inside * 2 + 4);
        EXPECT_LE(rowGap(tile->height - 1, 0), inside * 2 + 4);
    }
}

TEST(PictureLibrary, AddReplacesAPictureOfTheSameName) {
    PictureLibrary library;
    library.Add("dot", Image(1, 1, 0xff0000ffu));
    library.Add("dot", Image(2, 3, 0xffffffffu));
    ASSERT_NE(library.Find("dot"), nullptr);
    EXPECT_EQ(library.Find("dot")->width, 2);
    EXPECT_EQ(library.Find("dot")->height, 3);
    EXPECT_EQ(library.Names(), std::vector<std::string>{"dot"});
}
