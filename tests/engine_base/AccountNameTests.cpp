/*
 * Checks which account names are accepted, through Problem returning nothing for a good one, and
 * which spellings count as the same name, through Key.
 */
#include "engine/base/AccountName.h"

#include <gtest/gtest.h>

namespace engine {

TEST(AccountName, CountsCharactersNotBytesAndRefusesControls) {
    struct Case {
        const char* name;
        bool ok;
    };
    // The rows pin the length at 3 to 16 characters and allow spaces inside a name but not at its
    // ends. The literal before "evil" is split because the hex escape would otherwise swallow the
    // "e".
    const Case cases[] = {
        {"Ace", true},
        {"Sixteen chars ok", true},
        {"ÄÖÜäöüßéèêÄÖÜäöü", true}, // 16 characters in 32 bytes
        {"日本語", true},
        {"ab", false},
        {"Seventeen chars!!", false},
        {"tab\tin", false},
        {"del\x7f", false},
        {"c1\xc2\x85"
         "x",
         false}, // NEXT LINE
        {"\xe2\x80\xae"
         "evil",
         false}, // a direction override
        {"\xc0\xaf"
         "xx",
         false},                   // an overlong '/'
        {"cut\xe2\x80", false},    // a sequence cut short
        {"\xed\xa0\x80zz", false}, // a surrogate
        {" lead", false},
        {"trail ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!AccountName::Problem(c.name).has_value(), c.ok);
    }
}

TEST(AccountName, NamesDifferingInCaseShareAKey) {
    EXPECT_EQ(AccountName::Key("Ace Pilot"), AccountName::Key("aCE pILOT"));
    EXPECT_EQ(AccountName::Key("ZOË"), AccountName::Key("zoë"));
    EXPECT_NE(AccountName::Key("Ace"), AccountName::Key("Acé"));
    // It sits among the accented capitals in Latin-1, where adding 32 gives the small letter; here
    // that would wrongly give the division sign.
    EXPECT_EQ(AccountName::Key("×"), "×"); // the multiplication sign has no small letter
}

} // namespace engine
