#include "engine/render/Opening.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/PictureLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A title's opening: a drifting star field and a faint one turned half a circle, then a turning
// planet, a moving coin and a fill. `x` is where the drift has got to, `turn` the planet's.
struct Frame {
    float x = 0;
    float turn = 0.1f;
    Color tint{0.6f, 0.75f, 1, 0.35f};
};

class OpeningTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Take();
        Image stars(64, 36);
        uint32_t seed = 11;
        for (uint32_t& pixel : stars.rgba) {
            seed = seed * 1103515245u + 12345u;
            pixel = (seed >> 16) % 7 == 0 ? (seed & 0x00ffffffu) | ((seed >> 3) & 0xff) << 24 : 0;
        }
        library_.Add("star_field", stars);
        library_.Add("coin", *PictureLibrary::Builtin().Find("coin"));
        folder_ = fs::temp_directory_path() / ("chroma-opening-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        Log::SetEcho(true);
    }

    std::unique_ptr<Canvas> Start() {
        auto canvas = Canvas::Offscreen(200, 120);
        if (canvas) canvas->UsePictures(library_);
        return canvas;
    }
    static void Draw(Canvas& canvas, const Frame& f) {
        canvas.Clear(Color{0.02f, 0.02f, 0.06f, 1});
        canvas.DrawPicture("star_field", 100.4f + f.x, 60.3f, 230, 130, 0, Color::White());
        canvas.DrawPicture("star_field", 100.7f, 60.6f, 260.5f, 150.5f, 180, f.tint);
        canvas.DrawPicture("coin", 60, 80, 40, 40, f.turn, Color::White());
        canvas.DrawPicture("coin", 40 + f.x, 40, 30, 30, 0, Color::White());
        canvas.FillRect(150, 80, 30, 20, {1, 1, 1, 0.5f});
    }
    // The opening a start that drew `first` first kept.
    Opening Kept(const Frame& first) {
        auto start = Start();
        start->KeepOpening();
        Draw(*start, first);
        start->Present();
        std::optional<Opening> opening = start->TakeOpening();
        EXPECT_TRUE(opening.has_value());
        return opening ? std::move(*opening) : Opening{};
    }

    PictureLibrary library_;
    fs::path folder_;
};

// Frames that stay, change the faint field's tint (which draws the drifting one again at its
// place, until it is kept at its size), drift by a fraction and by whole pixels, while the
// planet turns.
const Color kWhite = Color::White();
const Frame kFrames[] = {{0, 0.1f},         {0, 0.2f},          {0, 0.3f},  {0, 0.4f, kWhite},
                         {0, 0.5f, kWhite}, {0, 0.6f},          {0, 0.7f},  {-0.3f, 0.8f},
                         {-0.3f, 0.9f},     {-1, 1.0f},         {-1, 1.1f}, {-1, 1.2f, kWhite},
                         {-1, 1.3f},        {-1, 1.4f, kWhite}, {-1, 1.5f}, {-2, 1.6f}};

TEST_F(OpeningTest, AStartThatOpensAsTheLastShowsEveryFrameAsOneDrawnFromNothing) {
    struct Case {
        const char* what;
        Frame kept;  // how the last start opened
        Frame first; // how this one opens
    };
    const Case cases[] = {
        {"the same opening, the planet turned otherwise", {0, 0.05f}, kFrames[0]},
        {"the drift elsewhere", {-4, 0.1f}, kFrames[0]},
        {"the faint field in another tint", {0, 0.1f, Color::White()}, kFrames[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opening opening = Kept(c.kept);
        // Only what stands still opens: the planet turning after the fields ends it.
        ASSERT_EQ(opening.calls.size(), 2u);
        auto fresh = Start();
        auto opened = Start();
        ASSERT_TRUE(opened->UseOpening(std::move(opening)));
        Frame first = c.first;
        for (size_t i = 0; i < std::size(kFrames); ++i) {
            const Frame& f = i == 0 ? first : kFrames[i];
            Draw(*fresh, f);
            Draw(*opened, f);
            ASSERT_TRUE(fresh->Capture().rgba == opened->Capture().rgba) << "frame " << i;
            fresh->Present();
            opened->Present();
        }
    }
}

TEST_F(OpeningTest, TheKeptPixelsAreCopiedForTheFirstFrameAloneAndOnlyOnASameScreen) {
    Opening opening = Kept(kFrames[0]);
    // Marked, so the copy shows: the first frame shows the mark where nothing covers it, the
    // second is drawn anew.
    Opening marked = opening;
    std::fill(marked.pixels.begin(), marked.pixels.end(), uint8_t(0xff));
    auto fresh = Start();
    auto opened = Start();
    ASSERT_TRUE(opened->UseOpening(std::move(marked)));
    Draw(*fresh, kFrames[0]);
    Draw(*opened, kFrames[0]);
    EXPECT_FALSE(fresh->Capture().rgba == opened->Capture().rgba);
    Draw(*fresh, kFrames[1]);
    Draw(*opened, kFrames[1]);
    EXPECT_TRUE(fresh->Capture().rgba == opened->Capture().rgba);

    auto wide = Canvas::Offscreen(201, 120);
    EXPECT_FALSE(wide->UseOpening(opening));
    Opening variant = opening;
    variant.variant = "_bright";
    EXPECT_FALSE(Start()->UseOpening(std::move(variant)));
    // A frame that opens with something other than a picture keeps nothing.
    auto plain = Start();
    plain->KeepOpening();
    plain->Clear(Color::Black());
    plain->FillRect(0, 0, 10, 10, Color::White());
    Draw(*plain, kFrames[0]);
    plain->Present();
    EXPECT_FALSE(plain->TakeOpening().has_value());
}

TEST_F(OpeningTest, AKeptOpeningIsReadBackOnlyByTheBuildThatKeptIt) {
    const Opening opening = Kept(kFrames[0]);
    const fs::path file = folder_ / "opening.bin";
    ASSERT_TRUE(opening.Write(file, "build-a"));
    auto read = Opening::Read(file, "build-a");
    ASSERT_TRUE(read) << read.error().Message();
    EXPECT_EQ(read->width, opening.width);
    EXPECT_EQ(read->format, opening.format);
    EXPECT_EQ(read->asks, opening.asks);
    EXPECT_TRUE(read->pixels == opening.pixels);
    ASSERT_EQ(read->calls.size(), opening.calls.size());
    for (size_t i = 0; i < opening.calls.size(); ++i)
        EXPECT_TRUE(read->calls[i].Same(opening.calls[i])) << i;

    auto other = Opening::Read(file, "build-b");
    ASSERT_FALSE(other);
    EXPECT_NE(other.error().reason.find("another build"), std::string::npos);
    // Cut short, or not one at all: refused, naming the file.
    auto bytes = Files::Read(file);
    bytes->resize(bytes->size() - 4);
    ASSERT_TRUE(Files::WriteAtomically(file, *bytes));
    auto cut = Opening::Read(file, "build-a");
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().file, file.string());
    ASSERT_TRUE(Files::WriteAtomically(file, std::string("chroma-opening 1\n{\"key\":")));
    EXPECT_FALSE(Opening::Read(file, "build-a"));
    EXPECT_FALSE(Opening::Read(folder_ / "none.bin", "build-a"));
}

TEST_F(OpeningTest, AHeaderWithNumbersOutOfTheirKindOrRangeIsRefusedNamingTheFile) {
    const fs::path file = folder_ / "opening.bin";
    ASSERT_TRUE(Kept(kFrames[0]).Write(file, "build-a"));
    const std::string kept = Files::ReadText(file).value();
    const size_t magic = kept.find('\n') + 1, header = kept.find('\n', magic);
    const nlohmann::json good = nlohmann::json::parse(kept.substr(magic, header - magic));
    ASSERT_TRUE(Opening::Read(file, "build-a"));
    const std::pair<const char*, nlohmann::json> cases[] = {
        {"/width", 1e30},
        {"/height", -3},
        {"/format", -1.5},
        {"/format", 4294967296ull},
        {"/calls/0/rounding", 1e20},
        {"/calls/0/box/0", 1e39},
        {"/calls/1/box/2", 3e9},
        {"/calls/0/rotation", "half"},
        {"/clear/0", 1e300},
        {"/asks", nlohmann::json::array({{"star_field", 1e30}})},
    };
    for (const auto& [where, value] : cases) {
        SCOPED_TRACE(where);
        nlohmann::json damaged = good;
        damaged[nlohmann::json::json_pointer(where)] = value;
        ASSERT_TRUE(Files::WriteAtomically(file, kept.substr(0, magic) + damaged.dump() +
                                                     kept.substr(header)));
        auto read = Opening::Read(file, "build-a");
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().file, file.string());
    }
}

} // namespace
