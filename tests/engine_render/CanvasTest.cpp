#include "engine/render/Canvas.h"
#include "engine/base/Log.h"
#include "engine/render/PictureLibrary.h"
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdlib.h>
#include <unistd.h>

using engine::Canvas;
using engine::Color;
using engine::Image;
using engine::Outcome;
using engine::PictureLibrary;
using engine::PngFile;
using engine::Result;
using engine::TextAlign;

namespace fs = std::filesystem;

namespace {

struct Rgba {
    int r, g, b, a;
};

Rgba Split(uint32_t p) {
    return {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), int(p >> 24)};
}

bool Near(uint32_t pixel, Rgba want, int tolerance = 12) {
    Rgba got = Split(pixel);
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::Take();
        folder_ = fs::temp_directory_path() /
                  ("chroma-render-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        engine::Log::SetEcho(true);
    }
    fs::path folder_;
};

// Columns of row y that are not the background colour.
int LitColumns(const Image& image, int y) {
    int lit = 0;
    for (int x = 0; x < image.width; ++x)
        lit += Near(image.At(x, y), {0, 0, 0, 255}) ? 0 : 1;
    return lit;
}

} // namespace

TEST_F(CanvasTest, PictureAndTextSurviveAPngRoundTrip) {
    auto canvas = Canvas::Offscreen(320, 180);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Width(), 320);
    EXPECT_EQ(canvas->Height(), 180);
    canvas->Clear(Color::Black());
    canvas->DrawPicture("white", 60, 60, 80, 80, 0, Color{1, 0, 0, 1});
    canvas->DrawPicture("coin", 250, 50, 64, 64, 0, Color::White());
    auto [tw, th] = canvas->DrawText("Score 1,234", 0, 120, 320, 60, 32, Color{0, 1, 0, 1},
                                     TextAlign::Center, true);
    EXPECT_GT(tw, 100);
    EXPECT_GT(th, 20);
    EXPECT_EQ(canvas->MeasureText("Score 1,234", 32, true), std::make_pair(tw, th));

    fs::path file = folder_ / "shots" / "frame.png";
    const Outcome saved = canvas->SavePng(file);
    ASSERT_TRUE(saved) << saved.error().Message();
    auto loaded = PngFile::Load(file);
    ASSERT_TRUE(loaded) << loaded.error().Message();
    ASSERT_EQ(loaded->width, 320);
    ASSERT_EQ(loaded->height, 180);

    EXPECT_TRUE(Near(loaded->At(60, 60), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(loaded->At(25, 25), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(loaded->At(10, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(loaded->At(160, 60), {0, 0, 0, 255}));
    // The coin is golden: more red than blue at its centre.
    Rgba coin = Split(loaded->At(250, 40));
    EXPECT_GT(coin.r, coin.b + 60);
    // The text is green and lies in its box.
    int green = 0;
    for (int y = 120; y < 180; ++y)
        for (int x = 0; x < 320; ++x)
            green += Near(loaded->At(x, y), {0, 255, 0, 255}, 30);
    EXPECT_GT(green, 100);
    // Nothing strays between the pictures and the text box.
    for (int y = 102; y < 118; ++y)
        EXPECT_EQ(LitColumns(*loaded, y), 0) << y;
    // No temporary file is left beside the picture.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(CanvasTest, ALongLineShrinksToItsWidthAndAShortOneKeepsItsSize) {
    auto canvas = Canvas::Offscreen(8, 8);
    ASSERT_NE(canvas, nullptr);
    const std::string line = "Each enemy breaks only under bullets of its own colour";
    const float wide = static_cast<float>(canvas->MeasureText(line, 22).first);
    const float fitted = canvas->FittingTextSize(line, 22, wide / 2);
    EXPECT_LT(fitted, 22);
    EXPECT_LE(canvas->MeasureText(line, fitted).first, wide / 2);
    EXPECT_FLOAT_EQ(canvas->FittingTextSize(line, 22, wide + 10), 22);
    EXPECT_FLOAT_EQ(canvas->FittingTextSize(line, 22, 0), 22) << "no room: left as it is";
}

TEST_F(CanvasTest, SavePngReportsAFolderThatCannotBeMade) {
    auto canvas = Canvas::Offscreen(8, 8);
    ASSERT_NE(canvas, nullptr);
    std::ofstream(folder_ / "plain-file") << "x";
    const Outcome saved = canvas->SavePng(folder_ / "plain-file" / "shot.png");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().file, (folder_ / "plain-file" / "shot.png").string());
    EXPECT_FALSE(saved.error().reason.empty());
    const Result<Image> missing = PngFile::Load(folder_ / "missing.png");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().file, (folder_ / "missing.png").string());
}

TEST_F(CanvasTest, FilledPictureShowsTheClampedFraction) {
    struct Case {
        float fraction;
        int lit; // of a 100-pixel bar
    };
    const Case cases[] = {{-0.5f, 0},
                          {0.0f, 0},
                          {0.25f, 25},
                          {0.5f, 50},
                          {1.0f, 100},
                          {1.5f, 100},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    auto canvas = Canvas::Offscreen(200, 10);
    ASSERT_NE(canvas, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        canvas->Clear(Color::Black());
        canvas->DrawPictureFilled("white", 50, 0, 100, 10, c.fraction, Color::White());
        Image frame = canvas->Capture();
        EXPECT_NEAR(LitColumns(frame, 5), c.lit, 1);
        // The bar fills from its left edge.
        if (c.lit > 0) {
            EXPECT_FALSE(Near(frame.At(51, 5), {0, 0, 0, 255}));
        }
        EXPECT_TRUE(Near(frame.At(49, 5), {0, 0, 0, 255}));
    }
}

TEST_F(CanvasTest, RotationIsCounterClockwiseAndNegativeWidthMirrors) {
    // Left half red, right half blue.
    PictureLibrary pictures;
    Image arrow(2, 1);
    arrow.rgba = {Color{1, 0, 0, 1}.ToPixel(), Color{0, 0, 1, 1}.ToPixel()};
    pictures.Add("arrow", arrow);
    auto canvas = Canvas::Offscreen(100, 100);
    ASSERT_NE(canvas, nullptr);
    canvas->UsePictures(pictures);

    canvas->Clear(Color::Black());
    canvas->DrawPicture("arrow", 50, 50, 80, 40, 90, Color::White());
    Image turned = canvas->Capture();
    // The picture's right end now points up the screen.
    EXPECT_GT(Split(turned.At(50, 20)).b, 200);
    EXPECT_GT(Split(turned.At(50, 80)).r, 200);

    canvas->Clear(Color::Black());
    canvas->DrawPicture("arrow", 50, 50, -80, 40, 0, Color::White());
    Image mirrored = canvas->Capture();
    EXPECT_GT(Split(mirrored.At(20, 50)).b, 200);
    EXPECT_GT(Split(mirrored.At(80, 50)).r, 200);
}

// Tints are applied once per picture and tint and kept; each tint must still show its own
// colour when they alternate, and a plain-colour picture (drawn as a fill) takes the tint too,
// whole, sliced or filled.
TEST_F(CanvasTest, EachTintShowsItsOwnColourOnPicturesAndPlainFills) {
    PictureLibrary pictures;
    Image pair(2, 1);
    pair.rgba = {Color{1, 1, 1, 1}.ToPixel(), Color{0.5f, 0.5f, 0.5f, 1}.ToPixel()};
    pictures.Add("pair", pair);
    pictures.Add("plain", Image(4, 4, Color{1, 1, 1, 1}.ToPixel()));
    auto canvas = Canvas::Offscreen(40, 10);
    ASSERT_NE(canvas, nullptr);
    canvas->UsePictures(pictures);
    const Color tints[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}, {0.5f, 0.5f, 1, 1}};
    for (const Color& tint : tints) {
        canvas->Clear(Color::Black());
        canvas->DrawPicture("pair", 5, 5, 10, 10, 0, tint);
        canvas->DrawPicture("plain", 15, 5, 10, 10, 0, tint);
        canvas->DrawPictureSliced("plain", 20, 0, 10, 10, 2, tint);
        canvas->DrawPictureFilled("plain", 30, 0, 10, 10, 0.5f, tint);
        canvas->DrawPicture("plain", 35, 5, 10, 10, 0, {1, 1, 1, 0}); // invisible: nothing
        const Image frame = canvas->Capture();
        const auto white = Split(frame.At(1, 5));
        EXPECT_NEAR(white.r, tint.r * 255, 2);
        EXPECT_NEAR(white.g, tint.g * 255, 2);
        EXPECT_NEAR(white.b, tint.b * 255, 2);
        EXPECT_NEAR(Split(frame.At(8, 5)).b, tint.b * 128, 3) << "the grey half, tinted";
        for (int x : {12, 25, 32}) {
            const auto fill = Split(frame.At(x, 5));
            EXPECT_NEAR(fill.r, tint.r * 255, 2) << x;
            EXPECT_NEAR(fill.g, tint.g * 255, 2) << x;
        }
        EXPECT_TRUE(Near(frame.At(37, 5), {0, 0, 0, 255})) << "past the half-filled bar";
    }
}

// A picture drawn at the same size frame after frame is kept scaled once; what is drawn from
// that copy must look like what was drawn before it was kept, wherever it goes.
TEST_F(CanvasTest, APictureKeptAtItsSizeDrawsAsItDidBefore) {
    auto canvas = Canvas::Offscreen(200, 120);
    ASSERT_NE(canvas, nullptr);
    auto frame = [&](float x) {
        canvas->Clear(Color{0.1f, 0.2f, 0.3f, 1});
        canvas->DrawPicture("coin", x + 30, 30, 50, 40, 0, {1, 0.8f, 0.6f, 0.9f});
        canvas->DrawPictureSliced("button", x, 60, 120, 50, 24, Color::White());
        return canvas->Capture();
    };
    const Image first = frame(10);
    for (int i = 0; i < 4; ++i) {
        frame(10);
    }
    const Image later = frame(10);
    const Image moved = frame(30);
    int worst = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x + 20 < 200; ++x) {
            const auto a = Split(first.At(x, y));
            const auto b = Split(later.At(x, y));
            const auto c = Split(moved.At(x + 20, y));
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                              std::abs(a.r - c.r), std::abs(a.g - c.g), std::abs(a.b - c.b)});
        }
    }
    EXPECT_LE(worst, 3);
}

// A picture turned half a circle is kept turned once; from the copy it must draw exactly as it
// did turned on the spot, at whole and fractional places, mirrored or tinted.
TEST_F(CanvasTest, APictureKeptTurnedDrawsExactlyAsItDidBefore) {
    struct Case {
        float cx, cy, w, h, rotation;
        Color tint;
    };
    const Case cases[] = {
        {60, 40, 90, 50, 180, Color::White()},
        {60.4f, 39.6f, 91.3f, 50.7f, 180, {0.6f, 0.75f, 1, 0.35f}},
        {59.5f, 40.5f, -70, 44, -180, Color::White()},
        {61.7f, 40.2f, 80, -45.5f, 540, {1, 0.5f, 0.5f, 0.8f}},
        {60, 40, 64, 36, 360, Color::White()},
        {60, 40, 158.4f, 89.28f, 180, {0.6f, 0.75f, 1, 0.35f}},
        {60, 40, 158.4f, 89.7f, 180, {0.6f, 0.75f, 1, 0.35f}},
        {60, 40, 158.6f, 89.2f, 180, {0.6f, 0.75f, 1, 0.35f}},
        {20.3f, 10.2f, 158.6f, 89.2f, 180, Color::White()},
    };
    for (const Case& c : cases) {
        auto canvas = Canvas::Offscreen(120, 80);
        ASSERT_NE(canvas, nullptr);
        auto frame = [&] {
            canvas->Clear(Color{0.1f, 0.2f, 0.3f, 1});
            canvas->DrawPicture("coin", c.cx, c.cy, c.w, c.h, c.rotation, c.tint);
            return canvas->Capture();
        };
        const Image before = frame();
        for (int i = 0; i < 4; ++i)
            frame();
        const Image kept = frame();
        EXPECT_NE(std::count(kept.rgba.begin(), kept.rgba.end(), kept.rgba.front()),
                  std::ptrdiff_t(kept.rgba.size()));
        EXPECT_TRUE(before.rgba == kept.rgba)
            << c.cx << "," << c.cy << " " << c.w << "x" << c.h << " turned " << c.rotation;
    }
}

TEST_F(CanvasTest, UnknownPictureDrawsNothingAndIsLoggedOnce) {
    auto canvas = Canvas::Offscreen(20, 20);
    ASSERT_NE(canvas, nullptr);
    canvas->Clear(Color::Black());
    canvas->DrawPicture("no_such_picture", 10, 10, 20, 20, 0, Color::White());
    canvas->DrawPictureFilled("no_such_picture", 0, 0, 20, 20, 1, Color::White());
    EXPECT_EQ(LitColumns(canvas->Capture(), 10), 0);
    int lines = 0;
    for (const auto& line : engine::Log::Take())
        lines += line.text.find("no_such_picture") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(CanvasTest, TextSitsWhereItsAlignmentPutsIt) {
    auto canvas = Canvas::Offscreen(300, 40);
    ASSERT_NE(canvas, nullptr);
    for (auto [align, from, to] : {std::tuple{TextAlign::Left, 0, 100},
                                   {TextAlign::Center, 100, 200},
                                   {TextAlign::Right, 200, 300}}) {
        SCOPED_TRACE(int(align));
        canvas->Clear(Color::Black());
        canvas->DrawText("WW", 0, 0, 300, 40, 24, Color::White(), align);
        Image frame = canvas->Capture();
        int inside = 0, outside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 300; ++x)
                if (!Near(frame.At(x, y), {0, 0, 0, 255}, 40))
                    ++(x >= from && x < to ? inside : outside);
        EXPECT_GT(inside, 20);
        EXPECT_EQ(outside, 0);
    }
    EXPECT_EQ(canvas->DrawText("", 0, 0, 300, 40, 24, Color::White(), TextAlign::Left),
              std::make_pair(0, 0));
    // Two lines are taller than one.
    EXPECT_GT(canvas->MeasureText("A\nB", 24).second, canvas->MeasureText("A", 24).second);
}

// Under the dummy video driver a window opens without a display and draws in software.
TEST_F(CanvasTest, WindowOpensAndDrawsWithoutADisplay) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto canvas = Canvas::OpenWindow("Chroma Strike", 64, 48);
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->Window(), nullptr);
    EXPECT_EQ(canvas->Width(), 64);
    EXPECT_EQ(canvas->Height(), 48);
    canvas->Clear(Color::Black());
    canvas->FillRect(0, 0, 32, 48, Color{0, 0, 1, 1});
    Image frame = canvas->Capture();
    canvas->Present();
    EXPECT_TRUE(Near(frame.At(10, 10), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(frame.At(50, 10), {0, 0, 0, 255}));
}

// Turned at any angle in software the canvas turns pictures itself; each half of a two-colour
// picture must land where SDL's own turning puts it (SDL's places a mirrored picture a pixel or
// two off, so positions are compared by the halves' centres), whatever the angle and mirror.
TEST_F(CanvasTest, APictureTurnedAtAnyAngleLandsWhereSdlTurnsIt) {
    struct Case {
        float cx, cy, w, h, rotation;
        Color tint;
    };
    const Case cases[] = {
        {60, 40, 64, 32, 30, Color::White()},
        {60.4f, 39.6f, 71.3f, 40.7f, -75, {1, 0.8f, 0.8f, 0.9f}},
        {59.5f, 40.5f, -70, 44, 200, Color::White()},
        {61.7f, 40.2f, 80, -45.5f, 10, Color::White()},
        {20, 15, 64, 64, 135, Color::White()}, // partly off the canvas
    };
    // Left half red, right half blue.
    Image halves(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            halves.rgba[size_t(y * 16 + x)] =
                (x < 8 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1}).ToPixel();
    PictureLibrary pictures;
    pictures.Add("halves", halves);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 120, 80, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 16, 8);
    SDL_UpdateTexture(texture, nullptr, halves.rgba.data(), 16 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    auto canvas = Canvas::Offscreen(120, 80);
    ASSERT_NE(canvas, nullptr);
    canvas->UsePictures(pictures);
    auto byte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    // The centre and count of the pixels of one half: red (0) or blue (2) standing out.
    struct Half {
        double x = 0, y = 0;
        int count = 0;
    };
    auto half = [](const Image& image, int channel) {
        Half h;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const auto p = Split(image.At(x, y));
                const int mine = channel == 0 ? p.r : p.b, other = channel == 0 ? p.b : p.r;
                if (mine > 150 && other < 110) {
                    h.x += x;
                    h.y += y;
                    ++h.count;
                }
            }
        }
        if (h.count) h.x /= h.count, h.y /= h.count;
        return h;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " turned " << c.rotation);
        canvas->Clear(Color{0.1f, 0.2f, 0.3f, 1});
        canvas->DrawPicture("halves", c.cx, c.cy, c.w, c.h, c.rotation, c.tint);
        const Image ours = canvas->Capture();

        SDL_SetRenderDrawColor(sdl, byte(0.1f), byte(0.2f), byte(0.3f), 255);
        SDL_RenderClear(sdl);
        SDL_SetTextureColorMod(texture, byte(c.tint.r), byte(c.tint.g), byte(c.tint.b));
        SDL_SetTextureAlphaMod(texture, byte(c.tint.a));
        const SDL_FRect box{c.cx - std::fabs(c.w) / 2, c.cy - std::fabs(c.h) / 2, std::fabs(c.w),
                            std::fabs(c.h)};
        const int flip = (c.w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (c.h < 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(sdl, texture, nullptr, &box, -c.rotation, nullptr,
                          SDL_RendererFlip(flip));
        SDL_RenderFlush(sdl);
        Image theirs(120, 80);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, theirs.rgba.data(), 120 * 4);

        for (int channel : {0, 2}) {
            const Half a = half(ours, channel), b = half(theirs, channel);
            ASSERT_GT(b.count, 50) << "channel " << channel;
            EXPECT_NEAR(a.x, b.x, 2.5) << "channel " << channel;
            EXPECT_NEAR(a.y, b.y, 2.5) << "channel " << channel;
            EXPECT_NEAR(a.count, b.count, b.count * 0.15) << "channel " << channel;
        }
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// The first pictures after a clear are kept composed while they stay where they were; every
// frame must still give the very pixels a canvas drawing the frame for the first time gives,
// while they stand, move by part of a pixel or a whole one, change tint, or change order.
TEST_F(CanvasTest, AKeptBackdropGivesThePixelsOfAFrameDrawnAnew) {
    struct Frame {
        float x;      // where the drifting star field sits
        Color tint;   // the turned one's tint
        bool swapped; // the two drawn the other way round
    };
    const Color faint{0.6f, 0.75f, 1, 0.35f};
    const Frame frames[] = {{-6, faint, false},
                            {-6, faint, false},
                            {-6, faint, false},
                            {-6.3f, faint, false},
                            {-6.3f, faint, false},
                            {-7, faint, false},
                            {-7, faint, false},
                            {-7, faint, false},
                            {-7, Color::White(), false},
                            {-7, Color::White(), false},
                            {-7, faint, true},
                            {-7, faint, true},
                            {-7, faint, true}};
    // Sparse stars of every brightness and opacity on a clear ground.
    Image stars(64, 36);
    uint32_t seed = 7;
    for (uint32_t& pixel : stars.rgba) {
        seed = seed * 1103515245u + 12345u;
        pixel = (seed >> 16) % 9 == 0 ? (seed & 0x00ffffffu) | ((seed >> 3) & 0xff) << 24 : 0;
    }
    PictureLibrary library;
    library.Add("star_field", stars);
    library.Add("coin", *PictureLibrary::Builtin().Find("coin"));
    auto pictures = [](Canvas& canvas, const Frame& f) {
        auto drift = [&] {
            canvas.DrawPicture("star_field", 100 + f.x, 60, 230, 130, 0, Color::White());
        };
        auto turned = [&] { canvas.DrawPicture("star_field", 100, 60, 260, 150, 180, f.tint); };
        if (f.swapped) {
            turned();
            drift();
        } else {
            drift();
            turned();
        }
        canvas.DrawPicture("coin", 40 + f.x, 40, 30, 30, 0, Color::White()); // moves each frame
    };
    auto draw = [&](Canvas& canvas, const Frame& f) {
        canvas.Clear(Color{0.02f, 0.02f, 0.06f, 1});
        pictures(canvas, f);
        canvas.FillRect(150, 80, 30, 20, {1, 1, 1, 0.5f});
    };
    auto kept = Canvas::Offscreen(200, 120);
    ASSERT_NE(kept, nullptr);
    kept->UsePictures(library);
    for (size_t i = 0; i < std::size(frames); ++i) {
        draw(*kept, frames[i]);
        // The same frame drawn picture by picture: a fill straight after the clear holds
        // nothing back, and the pictures are asked for often enough to be kept at their sizes.
        auto fresh = Canvas::Offscreen(200, 120);
        ASSERT_NE(fresh, nullptr);
        fresh->UsePictures(library);
        for (int warm = 0; warm < 4; ++warm) {
            fresh->Clear(Color::Black());
            fresh->FillRect(0, 0, 1, 1, Color::Black());
            pictures(*fresh, frames[i]);
        }
        draw(*fresh, frames[i]);
        EXPECT_TRUE(kept->Capture().rgba == fresh->Capture().rgba) << "frame " << i;
    }
}

// A text drawn in one colour frame after frame is drawn from a copy in that colour; it must look
// as it did tinted while blending, and a text fading frame by frame keeps fading.
TEST_F(CanvasTest, AColouredTextLooksTheSameFromItsKeptCopyAndAFadeStillFades) {
    auto canvas = Canvas::Offscreen(200, 60);
    ASSERT_NE(canvas, nullptr);
    auto frame = [&](Color colour) {
        canvas->Clear(Color{0.1f, 0.2f, 0.3f, 1});
        canvas->DrawText("Match the colour", 0, 0, 200, 60, 28, colour, TextAlign::Center, true);
        return canvas->Capture();
    };
    const Color sky{0.4f, 0.8f, 1, 0.9f};
    const Image first = frame(sky);
    for (int i = 0; i < 4; ++i)
        frame(sky);
    const Image later = frame(sky);
    int worst = 0;
    for (size_t i = 0; i < first.rgba.size(); ++i) {
        const auto a = Split(first.rgba[i]), b = Split(later.rgba[i]);
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    EXPECT_LE(worst, 2);
    long previous = -1;
    for (float alpha : {1.0f, 0.8f, 0.6f, 0.4f, 0.2f}) {
        const Image faded = frame({1, 1, 1, alpha});
        long light = 0;
        for (uint32_t p : faded.rgba)
            light += Split(p).r;
        if (previous >= 0) {
            EXPECT_LT(light, previous) << alpha;
        }
        previous = light;
    }
}
