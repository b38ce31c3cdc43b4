// The colours tell apart for colour-blind players too: the colour-blind palette keeps every pair
// of the four colours at least ΔE00 20 apart under normal vision and under simulated
// protanopia, deuteranopia and tritanopia, in its table and in the pictures drawn from it. The
// standard palette's figures are printed for the record.

#include "art/Palette.h"
#include "engine/render/Canvas.h"
#include "engine/render/PictureLibrary.h"
#include "tests/support/ColourVision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace colourvision;
using engine::Image;
using engine::PictureLibrary;

namespace {

// The floor for the colour-blind palette alone, in its table and in its pictures; the standard
// palette's figures are printed but never held to it.
constexpr double kGoal = 20;

// Keeps the order of kPaintedColours, so index i means the same colour in both palettes and two
// results can be compared entry by entry.
std::array<uint32_t, 4> PaletteColours(Palette palette) {
    std::array<uint32_t, 4> out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = kPaintedColours[i].In(palette);
    return out;
}

// Gives one line for each vision with the distance of its closest pair, since a palette is only as
// good as the two colours most easily confused.
std::string Figures(const std::array<uint32_t, 4>& colours) {
    std::string out;
    for (Vision v : kVisions) {
        // The Δ takes two bytes in UTF-8, so a name of up to 13 characters and a five-character
        // figure make 41 bytes, well inside the buffer; snprintf would cut a longer line short
        // instead of overrunning.
        char line[80];
        std::snprintf(line, sizeof line, "  %-13s weakest pair ΔE00 %5.1f\n", Name(v),
                      WeakestPair(colours, v));
        out += line;
    }
    return out;
}

} // namespace

TEST(Palette, DeltaE00MatchesThePublishedTestPairs) {
    struct Pair {
        Lab p, q;
        double dE;
    };
    // Sharma, Wu and Dalal (2005), table 1: all 34 pairs.
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 2.8361, -74.0200}, {50, 0, -82.7485}, 3.4412},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, -1.1848, -84.8006}, {50, 0, -82.7485}, 1.0000},
        {{50, -0.9009, -85.5211}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, -1, 2}, {50, 0, 0}, 2.3669},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0009}, 7.1792},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0010}, 7.1792},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0011}, 7.2195},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0012}, 7.2195},
        {{50, -0.0010, 2.4900}, {50, 0.0009, -2.4900}, 4.8045},
        {{50, -0.0010, 2.4900}, {50, 0.0010, -2.4900}, 4.8045},
        {{50, -0.0010, 2.4900}, {50, 0.0011, -2.4900}, 4.7461},
        {{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{50, 2.5, 0}, {50, 3.2972, 0}, 1.0000},
        {{50, 2.5, 0}, {50, 1.8634, 0.5757}, 1.0000},
        {{50, 2.5, 0}, {50, 3.2592, 0.3350}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
        {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    // Several neighbouring pairs differ by only 0.0001 in one coordinate, yet the expected
    // distance jumps, as from 7.1792 to 7.2195: there the two hues lie almost opposite each other
    // and the mean hue flips sides. A wrong branch in the hue arithmetic fails on these pairs
    // while ordinary colours still pass.
    for (size_t i = 0; i < std::size(pairs); ++i) {
        SCOPED_TRACE("pair " + std::to_string(i + 1));
        // The table has four decimals, so 5e-5 is half of its last digit: the result must round to
        // the printed figure.
        EXPECT_NEAR(DeltaE00(pairs[i].p, pairs[i].q), pairs[i].dE, 5e-5);
        // The distance must not depend on which colour comes first, or the weakest pair would
        // change with the order of the palette.
        EXPECT_NEAR(DeltaE00(pairs[i].q, pairs[i].p), pairs[i].dE, 5e-5) << "not symmetric";
    }
}

TEST(Palette, SimulationKeepsGreysAndFoldsRedOntoGreenForTheRedGreenBlind) {
    // Machado's matrices keep the neutral axis: white, grey and black look the same to all.
    for (Vision v : kVisions)
        for (uint32_t grey : {0xffffffu, 0x808080u, 0x000000u})
            EXPECT_LT(DeltaE00(Seen(grey, v), Seen(grey, Vision::Normal)), 0.5) << Name(v);
    // Pure red and a matched green are far apart, except to the red-green blind.
    const double normal = DeltaE00(Seen(0xd40000, Vision::Normal), Seen(0x6f6f00, Vision::Normal));
    const double deutan =
        DeltaE00(Seen(0xd40000, Vision::Deuteranopia), Seen(0x6f6f00, Vision::Deuteranopia));
    // Both bounds are needed together: a simulation that did nothing would pass the first and fail
    // the second, and one that flattened all colours would do the reverse.
    EXPECT_GT(normal, 20);
    EXPECT_LT(deutan, 10);
}

TEST(Palette, ColourBlindPaletteKeepsEveryPairApartUnderEveryVision) {
    const auto colourBlind = PaletteColours(Palette::ColourBlind);
    // Normal vision is among the cases, so a palette that helps one kind of sight by spoiling
    // another fails here.
    for (Vision v : kVisions)
        EXPECT_GE(WeakestPair(colourBlind, v), kGoal) << Name(v);
    std::printf("Standard palette:\n%sColour-blind palette:\n%s",
                Figures(PaletteColours(Palette::Standard)).c_str(), Figures(colourBlind).c_str());
}

TEST(Palette, EveryColourStandsOutFromThePlayFieldsNightSky) {
    constexpr uint32_t kSky = 0x05060f; // the play field camera's background
    // Checks the formula on its known extreme, (1 + 0.05) / (0 + 0.05) = 21 for white on black,
    // and stops the test if it is off, because the ratios below would then mean nothing.
    ASSERT_NEAR(ContrastRatio(0xffffff, 0x000000), 21.0, 1e-9);
    for (Palette palette : {Palette::Standard, Palette::ColourBlind})
        for (uint32_t colour : PaletteColours(palette))
            EXPECT_GE(ContrastRatio(colour, kSky), 3.0) << std::hex << colour;
}

TEST(Palette, PicturesOfEachColourKeepTheirPaletteApart) {
    const PictureLibrary& library = PictureLibrary::Builtin();
    // Each row is judged by itself: the four pictures in it must differ from one another, not from
    // those of other rows. The order within a row only decides which index a colour gets in the
    // printout.
    const char* const families[][4] = {
        {"enemy_ball", "enemy_square", "enemy_triangle", "enemy_rectangle"},
        {"bullet_red", "bullet_blue", "bullet_green", "bullet_yellow"},
        {"card_red", "card_blue", "card_green", "card_yellow"},
        {"mark_red", "mark_blue", "mark_green", "mark_yellow"},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family[0]);
        std::array<uint32_t, 4> standard{}, colourBlind{};
        for (size_t i = 0; i < 4; ++i) {
            // The colour-blind variant is a separate picture, found under the plain name with the
            // suffix added; both must exist before either is dereferenced.
            const Image* plain = library.Find(family[i]);
            const Image* variant = library.Find(family[i] + std::string(kColourBlindSuffix));
            ASSERT_TRUE(plain && variant) << family[i];
            // Reduces the drawn picture to one representative colour, so shading that drifts from
            // the palette table is caught even when the table itself passes.
            standard[i] = CoreColour(*plain);
            colourBlind[i] = CoreColour(*variant);
        }
        for (Vision v : kVisions)
            EXPECT_GE(WeakestPair(colourBlind, v), kGoal)
                << Name(v) << std::hex << ": " << colourBlind[0] << " " << colourBlind[1] << " "
                << colourBlind[2] << " " << colourBlind[3];
        std::printf("%s and its kin, standard:\n%s", family[0], Figures(standard).c_str());
    }
}
