#include "engine/render/Painter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using engine::Color;
using engine::Image;
using engine::Painter;

// Small pictures are painted in one go, large ones in bands of rows at once: at every size,
// tall, wide and with rows that do not split evenly, each layer reaches every pixel exactly
// once. Both layers are half clear, so a row blended twice or skipped shows in its alpha.
TEST(PainterTest, EveryLayerReachesEveryPixelOnceAtEverySize) {
    struct Case {
        int width, height;
    };
    for (const Case& size :
         {Case{31, 17}, Case{512, 512}, Case{513, 257}, Case{97, 1031}, Case{1031, 3}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const float w = float(size.width), h = float(size.height);
        const Painter::Paint place = [w, h](float x, float y) {
            return Color{x / w, y / h, 0.25f, 0.5f};
        };
        Painter painter(size.width, size.height);
        painter.Cover(place);
        painter.Fill([](float, float) { return -1.0f; }, place);
        const Image image = painter.Finish();
        int wrong = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                Color expected = place(float(x) + 0.5f, float(y) + 0.5f);
                expected.a = 0.75f;
                const Color got = Color::FromPixel(image.At(x, y));
                const Color want = Color::FromPixel(expected.ToPixel());
                const bool near = std::abs(got.r - want.r) <= 1.5f / 255 &&
                                  std::abs(got.g - want.g) <= 1.5f / 255 &&
                                  std::abs(got.b - want.b) <= 1.5f / 255 && got.a == want.a;
                if (!near && wrong++ < 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " alpha " << got.a;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
