/*
 * Checks how 64-bit integers become digit-grouped text, and where the separator comes from. One
 * test passes separators explicitly, another builds locales around a custom facet to see which
 * separator is read from them. The last two tie the one-argument call to the user's separator, so
 * they hold under whatever locale the machine has.
 */
#include "engine/render/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <locale>

using engine::NumberFormat;

TEST(NumberFormat, GroupsDigitsInThrees) {
    struct Case {
        int64_t value;
        const char* separator;
        const char* expected;
    };
    // 999 and 1000 straddle the first separator. The int64_t minimum has no positive counterpart,
    // so plain negation would overflow. The UTF-8 literals are split because a hex escape would
    // swallow the digits after it.
    const Case cases[] = {
        {0, ",", "0"},
        {7, ",", "7"},
        {999, ",", "999"},
        {1000, ",", "1,000"},
        {-999, ",", "-999"},
        {-1000, ",", "-1,000"},
        {100000, ",", "100,000"},
        {-1234567, ",", "-1,234,567"},
        {std::numeric_limits<int64_t>::max(), ",", "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), ",", "-9,223,372,036,854,775,808"},
        {1234567, ".", "1.234.567"},
        {1234567, "\xE2\x80\xAF",
         "1\xE2\x80\xAF"
         "234\xE2\x80\xAF"
         "567"},
        {1234567, "", "1234567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumberFormat::Thousands(c.value, c.separator), c.expected);
    }
}

namespace {

// In a grouping string each char is a group size by value, so "\3" means threes and an empty one
// means no grouping.
template <typename Char> struct Punct : std::numpunct<Char> {
    Punct(Char sep, std::string grouping) : sep_(sep), grouping_(std::move(grouping)) {}
    Char do_thousands_sep() const override { return sep_; }
    std::string do_grouping() const override { return grouping_; }
    Char sep_;
    std::string grouping_;
};

} // namespace

TEST(NumberFormat, TakesTheLocaleSeparatorOrFallsBackToComma) {
    // The classic locale does not group digits.
    EXPECT_EQ(NumberFormat::SeparatorOf(std::locale::classic()), ",");

    // The locale owns the facet and deletes it. Only the wide facet changes; the narrow one still
    // says comma.
    std::locale dots(std::locale::classic(), new Punct<wchar_t>(L'.', "\3"));
    EXPECT_EQ(NumberFormat::SeparatorOf(dots), ".");

    // French locales use a narrow no-break space, which only the wide facet can hold.
    std::locale french(std::locale::classic(), new Punct<wchar_t>(wchar_t(0x202F), "\3"));
    EXPECT_EQ(NumberFormat::SeparatorOf(french), "\xE2\x80\xAF");

    // A dot is on offer here, but without grouping it must not be used.
    std::locale ungrouped(std::locale::classic(), new Punct<wchar_t>(L'.', ""));
    EXPECT_EQ(NumberFormat::SeparatorOf(ungrouped), ",");

    std::locale noSeparator(std::locale::classic(), new Punct<wchar_t>(L'\0', "\3"));
    EXPECT_EQ(NumberFormat::SeparatorOf(noSeparator), ",");
}

TEST(NumberFormat, UserLocaleGivesSomeSeparator) {
    EXPECT_FALSE(NumberFormat::UserSeparator().empty());
    EXPECT_EQ(NumberFormat::Thousands(1000), "1" + NumberFormat::UserSeparator() + "000");
}

TEST(NumberFormat, NumbersShownAgainAndInTurnKeepTheirOwnTexts) {
    // Values that share a kept text's place, asked for in turn and again.
    const int64_t values[] = {1000, 1008, -1000, 1000, 0, 8, INT64_MIN, 1008, 0, INT64_MAX, 1000};
    // 1000 and 1008 differ by 8, and INT64_MIN differs from 0 only in its top bit.
    for (const int64_t value : values) {
        EXPECT_EQ(NumberFormat::Thousands(value),
                  NumberFormat::Thousands(value, NumberFormat::UserSeparator()))
            << value;
    }
}
