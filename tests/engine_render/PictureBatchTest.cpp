#include "engine/render/PictureBatch.h"
#include "engine/render/PictureLibrary.h"

#include <gtest/gtest.h>

#include <string>

using engine::Image;
using engine::PictureBatch;
using engine::PictureLibrary;

namespace {

// A one-pixel picture that carries a number.
Image Numbered(uint32_t n) {
    Image image(1, 1);
    image.rgba[0] = n;
    return image;
}

} // namespace

// Made side by side, each picture still lands under its own name, and a name asked for twice
// keeps the later picture, as adding them in turn would; the batch is empty afterwards.
TEST(PictureBatchTest, GivesTheLibraryAddingInTurnGives) {
    PictureBatch batch;
    for (uint32_t i = 0; i < 64; ++i)
        batch.Add("picture_" + std::to_string(i), [i] { return Numbered(i); });
    batch.Add("picture_7", [] { return Numbered(1000); });
    PictureLibrary library;
    library.Add("picture_3", Numbered(2000));
    batch.MakeInto(library);
    ASSERT_EQ(library.Size(), 64u);
    for (uint32_t i = 0; i < 64; ++i) {
        const Image* image = library.Find("picture_" + std::to_string(i));
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(image->rgba[0], i == 7 ? 1000u : i) << i;
    }
    batch.MakeInto(library);
    EXPECT_EQ(library.Find("picture_7")->rgba[0], 1000u);
}
