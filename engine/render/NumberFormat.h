#pragma once
// Numbers shown to the player: whole numbers with a separator between each group of three
// digits ("1,234,567"). The separator is the user's locale's thousands separator, read once;
// "," when the locale cannot be created, gives no separator or does not group digits.

#include <cstdint>
#include <locale>
#include <string>

namespace engine {

class NumberFormat {
public:
    // With the user's locale separator.
    static std::string Thousands(int64_t value);
    // With the given separator, used as it stands (an empty one gives plain digits).
    static std::string Thousands(int64_t value, const std::string& separator);

    // The separator a locale gives, in UTF-8 (so a no-break space survives), or "," when it
    // gives none or does not group digits.
    static std::string SeparatorOf(const std::locale& locale);
    // The separator of the user's locale (the environment's), decided on first use.
    static const std::string& UserSeparator();
};

} // namespace engine
