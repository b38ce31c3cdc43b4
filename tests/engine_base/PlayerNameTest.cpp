// The rule for a player's name: sixteen characters once normalised, no controls, cut only
// between whole characters.

#include "engine/base/PlayerName.h"

#include <gtest/gtest.h>

namespace {

using engine::PlayerName;

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

const std::string kAcute = "e\xcc\x81"; // "e" and a combining acute accent: "é" once composed
const std::string kGrin = "\xf0\x9f\x98\x80"; // an emoji of four bytes

} // namespace

TEST(PlayerName, SixteenCharactersAfterNormalisingAndNoControls) {
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {"", true},
        {"Ace", true},
        {"ÄÖÜäöüßéèêÄÖÜäöü", true}, // 16 characters in 32 bytes
        {Repeat(kGrin, 16), true},  // 16 characters in 64 bytes
        {Repeat(kAcute, 16), true}, // 32 code points typed, 16 once composed
        {"Seventeen chars!!", false},
        {Repeat(kGrin, 17), false},
        {Repeat(kAcute, 17), false},
        {std::string("nul\0in", 6), false},
        {"tab\tin", false},
        {"del\x7f", false},
        {"\xe2\x80\xae"
         "evil",
         false},                   // a direction override
        {"cut\xe2\x80", false},    // a sequence cut short
        {"\xed\xa0\x80zz", false}, // a surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!PlayerName::Problem(c.name).has_value(), c.ok);
    }
}

TEST(PlayerName, FittingDropsWhatIsBadAndCutsBetweenWholeCharacters) {
    struct Case {
        std::string text;
        std::string fitted;
    };
    const Case cases[] = {
        {"Zoë the Ace", "Zoë the Ace"},
        {Repeat(kAcute, 3), "\xc3\xa9\xc3\xa9\xc3\xa9"},
        {std::string("a\0b\tc\x7f\xc2\x85", 8), "abc"},
        {"bad\xff\xc0 bytes", "bad bytes"},
        {Repeat("x", 1 << 20), Repeat("x", 16)},
        {"0123456789abcde" + kGrin + kGrin, "0123456789abcde" + kGrin},
        {Repeat(kGrin, 40), Repeat(kGrin, 16)},
        // Composing first: 16 accented letters fit, though typed as 32 code points.
        {Repeat(kAcute, 20), Repeat("\xc3\xa9", 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const std::string fitted = PlayerName::Fitted(c.text);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_FALSE(PlayerName::Problem(fitted).has_value());
        EXPECT_EQ(PlayerName::Fitted(fitted), fitted);
    }
}
