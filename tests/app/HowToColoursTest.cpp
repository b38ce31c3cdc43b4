// The how-to card's colour pairs as the game draws them: a headless screenshot of the card in
// each palette, each bullet-and-enemy pair's core colour, and the colour-blind palette's pairs
// held at least ΔE00 20 apart under normal vision and the three simulated deficiencies. The
// standard palette's figures are printed for the record.

#include "engine/render/PngFile.h"
#include "tests/support/ColourVision.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace colourvision;

namespace {

// The four pairs sit in one row near the card's foot: at 1280x720 from x 350 to 930 (a column
// each) and y 545 to 590.
std::array<uint32_t, 4> PairColours(const std::string& palette) {
    std::string pattern = (fs::temp_directory_path() / "chroma-howto-XXXXXX");
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "config");
    std::ofstream(dir / "config" / "settings.json") << R"({"ColourPalette": ")" + palette + "\"}";
    std::ofstream(dir / "script.jsonl") << R"({"t":1.5,"do":"press","button":"InstOn"})"
                                        << "\n";
    const fs::path shot = dir / "howto.png";
    const std::string command =
        std::string(CHROMA_BINARY) + " --headless --scene MainMenu --size 1280x720 --seconds 3" +
        " --data-dir " + (dir / "data").string() + " --config-dir " + (dir / "config").string() +
        " --script " + (dir / "script.jsonl").string() + " --screenshot " + shot.string() +
        " --at 2.8 >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const auto image = engine::PngFile::Load(shot);
    std::array<uint32_t, 4> colours{};
    EXPECT_TRUE(image) << shot;
    if (image) {
        for (int i = 0; i < 4; ++i)
            colours[size_t(i)] = CoreColour(*image, 350 + i * 145, 545, 350 + (i + 1) * 145, 590);
    }
    fs::remove_all(dir);
    return colours;
}

} // namespace

TEST(HowToColours, TheColourBlindPairsStayApartOnTheCardAsDrawn) {
    const auto standard = PairColours("standard");
    const auto colourBlind = PairColours("colour-blind");
    EXPECT_NE(standard, colourBlind) << "the palette setting is not read at start";
    for (Vision v : kVisions) {
        EXPECT_GE(WeakestPair(colourBlind, v), 20) << Name(v);
        std::printf("how-to card, %-13s standard %5.1f, colour-blind %5.1f\n", Name(v),
                    WeakestPair(standard, v), WeakestPair(colourBlind, v));
    }
}
