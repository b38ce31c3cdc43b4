// Fitting a text to its box, against a font whose every character is half its size wide and
// whose lines are 1.2 sizes high, so each case's numbers can be worked out by hand.

#include "engine/render/TextFit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::TextFit;

// Counts code points, not bytes: continuation bytes have the form 10xxxxxx and are skipped. "Ä" is
// the two bytes c3 84 and counts as one, and the three-byte "…" also counts as one.
size_t Characters(const std::string& utf8) {
    size_t count = 0;
    for (unsigned char c : utf8) {
        count += (c & 0xc0) != 0x80 ? 1 : 0;
    }
    return count;
}

// Stands in for the font: takes the widest line for the width and the number of lines for the
// height. An empty text is one line of no width, and a line break at the end adds an empty line.
std::pair<int, int> Measure(const std::string& utf8, int size) {
    size_t widest = 0, lines = 1, line = 0, at = 0;
    while (at <= utf8.size()) {
        const size_t end = std::min(utf8.find('\n', at), utf8.size());
        line = Characters(utf8.substr(at, end - at));
        widest = std::max(widest, line);
        if (end == utf8.size()) break;
        ++lines;
        at = end + 1;
    }
    // Whole-number arithmetic rounds down, which decides the height case below: two lines at 33 px
    // give 792 / 10 = 79 and fit 80, while at 34 px they give 81 and do not.
    return {static_cast<int>(widest * size / 2), static_cast<int>(lines * size * 12 / 10)};
}

TEST(TextFitTest, ShrinksToTheBoxThenEndsInAnEllipsisAtTheSmallestSize) {
    struct Case {
        const char* what;
        const char* text;
        float size, boxW, boxH;
        TextFit::Cut cut;
        const char* shown;
        float fitted;
    };
    // "Pilot" is 5 * 40 / 2 = 100 px wide at size 40, so a box of 90 takes it down to 36. In the
    // two-line cut the smallest size is 14, 70 % of 20, with 7 px to a character: "Much t…" is 49
    // px and fits 50, and one more character would make 56.
    const Case cases[] = {
        {"fits", "Pilot", 40, 100, 50, TextFit::Cut::End, "Pilot", 40},
        {"a little wide: smaller", "Pilot", 40, 90, 50, TextFit::Cut::End, "Pilot", 36},
        // 16 characters at 28 px (70 % of 40) are 224 px wide; 10 of them and "…" fit 160.
        {"a long name", "WWWWWWWWWWWWWWWW", 40, 160, 50, TextFit::Cut::End, "WWWWWWWWWW\u2026", 28},
        {"typed text keeps its end", "ABCDEFGHIJKLMNOP", 40, 160, 50, TextFit::Cut::Start,
         "\u2026GHIJKLMNOP", 28},
        {"cut between whole characters", "ÄÖÜßÄÖÜßÄÖÜßÄÖÜß", 40, 160, 50, TextFit::Cut::End,
         "ÄÖÜßÄÖÜßÄÖ\u2026", 28},
        {"one line is held to the width only", "Tall", 40, 100, 20, TextFit::Cut::End, "Tall", 40},
        {"lines shrink to the height", "One\nTwo", 40, 100, 80, TextFit::Cut::End, "One\nTwo", 33},
        {"each line too wide is cut", "Short\nMuch too long", 20, 50, 80, TextFit::Cut::End,
         "Short\nMuch t\u2026", 14},
        {"no box: as it is", "Anything at all", 40, 0, 50, TextFit::Cut::End, "Anything at all",
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextFit fit = TextFit::Of(c.text, c.size, c.boxW, c.boxH, Measure, c.cut);
        EXPECT_EQ(fit.text, c.shown);
        EXPECT_FLOAT_EQ(fit.sizePx, c.fitted);
        // A box width of 0 means no limit, so there is no width to hold that text to.
        if (c.boxW > 0) {
            EXPECT_LE(Measure(fit.text, static_cast<int>(fit.sizePx)).first, c.boxW);
        }
    }
}

} // namespace
