#include "engine/render/PictureTurn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using engine::Image;
using engine::PictureTurn;

namespace {

// A 3 by 2 picture whose pixels all differ: pixel (x, y) is 10 * y + x + 1, opaque.
Image Numbered() {
    Image picture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.rgba[size_t(y * 3 + x)] = uint32_t(10 * y + x + 1) | 0xff000000u;
    return picture;
}

const uint8_t kPlain[4] = {255, 255, 255, 255};

} // namespace

// At whole quarter turns and unscaled, every pixel of the box samples one picture pixel at its
// centre, so where each lands shows the direction of the turn, the mirror and the centre.
TEST(PictureTurnTest, QuarterTurnsAndMirrorsMovePixelsWhereTheyBelong) {
    struct Case {
        double degrees;
        bool mirrorX, mirrorY;
        int boxW, boxH;
        std::vector<uint32_t> want; // picture numbers row by row, 0 for clear
    };
    const Case cases[] = {
        {0, false, false, 3, 2, {1, 2, 3, 11, 12, 13}},
        // Clockwise on screen: the left column becomes the top row, read from the bottom.
        {90, false, false, 2, 3, {11, 1, 12, 2, 13, 3}},
        {-90, false, false, 2, 3, {3, 13, 2, 12, 1, 11}},
        {180, false, false, 3, 2, {13, 12, 11, 3, 2, 1}},
        {0, true, false, 3, 2, {3, 2, 1, 13, 12, 11}},
        {0, false, true, 3, 2, {11, 12, 13, 1, 2, 3}},
        // Mirrored in the picture's own frame first, then turned.
        {90, true, false, 2, 3, {13, 3, 12, 2, 11, 1}},
    };
    const Image picture = Numbered();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << (c.mirrorX ? " mirrored" : "")
                                        << (c.mirrorY ? " flipped" : ""));
        std::vector<uint32_t> box(size_t(c.boxW * c.boxH), 0xdeadbeefu);
        PictureTurn::Draw(picture, 3, 2, c.degrees, c.mirrorX, c.mirrorY, kPlain, c.boxW / 2.0f,
                          c.boxH / 2.0f, box.data(), c.boxW * 4, c.boxW, c.boxH);
        for (size_t i = 0; i < box.size(); ++i)
            EXPECT_EQ(box[i] & 0xffffffu, c.want[i]) << "pixel " << i;
    }
}

// Past the picture the box is clear, the tint multiplies every channel, and a picture scaled up
// smooths between its pixels.
TEST(PictureTurnTest, MarginsClearTintsMultiplyAndScalingSmooths) {
    Image picture(2, 1);
    picture.rgba = {0xff000000u, 0xff0000c8u}; // black, then red 200
    const uint8_t half[4] = {255, 255, 255, 128};
    std::vector<uint32_t> box(size_t(8 * 3), 0xdeadbeefu);
    // Four pixels wide from two, in a box with a pixel's margin all round.
    PictureTurn::Draw(picture, 4, 1, 0, false, false, half, 4, 1.5f, box.data(), 8 * 4, 8, 3);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(box[size_t(x)], 0u) << "row above, " << x;
        EXPECT_EQ(box[size_t(16 + x)], 0u) << "row below, " << x;
    }
    EXPECT_EQ(box[8], 0u);
    EXPECT_EQ(box[8 + 7], 0u);
    const int red[4] = {int(box[10] & 0xff), int(box[11] & 0xff), int(box[12] & 0xff),
                        int(box[13] & 0xff)};
    EXPECT_EQ(red[0], 0);
    EXPECT_GT(red[1], 10);
    EXPECT_LT(red[1], red[2]);
    EXPECT_EQ(red[3], 200);
    for (int x = 10; x < 14; ++x)
        EXPECT_EQ(box[size_t(x)] >> 24, 128u) << x;
}

// A large box is turned in bands side by side: every row must be the row a box of that one row
// (its centre moved up by as many rows) gets, which is turned on its own.
TEST(PictureTurnTest, ALargeBoxTurnedInBandsHasEveryRowAsTurnedAlone) {
    Image picture(97, 61);
    uint32_t seed = 5;
    for (uint32_t& pixel : picture.rgba) {
        seed = seed * 1103515245u + 12345u;
        pixel = seed;
    }
    const uint8_t tint[4] = {255, 200, 180, 230};
    const float w = 301.5f, h = 188.2f;
    const double degrees = 37.3;
    const auto [boxW, boxH] = PictureTurn::Box(w, h, degrees);
    ASSERT_GT(boxW * boxH, 128 * 128);
    const float cx = float(boxW) / 2 + 0.3f, cy = float(boxH) / 2 - 0.25f;
    std::vector<uint32_t> whole(size_t(boxW) * size_t(boxH), 0xdeadbeefu);
    PictureTurn::Draw(picture, w, h, degrees, true, false, tint, cx, cy, whole.data(), boxW * 4,
                      boxW, boxH);
    std::vector<uint32_t> alone(size_t(boxW), 0xdeadbeefu);
    for (int y = 0; y < boxH; ++y) {
        PictureTurn::Draw(picture, w, h, degrees, true, false, tint, cx, cy - float(y),
                          alone.data(), boxW * 4, boxW, 1);
        ASSERT_TRUE(
            std::equal(alone.begin(), alone.end(), whole.begin() + size_t(y) * size_t(boxW)))
            << "row " << y;
    }
}
