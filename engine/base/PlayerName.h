#pragma once
// The one rule for a player's name, wherever a name comes in: the name field, a script, the save
// file and `save write`, the games store and the online service. A name is UTF-8 text of at most
// 16 characters, counted as code points once the text is in Unicode normalisation form C (so an
// "e" typed with a combining accent counts once, as "é" does), with no control character (NUL,
// C0, DEL, C1, the line and paragraph separators, the direction overrides and isolates, the
// byte order mark). Where a name must be taken as it comes it is fitted to the rule: bad bytes
// and controls dropped, normalised, then cut after its 16th character, never inside one.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PlayerName {
public:
    static constexpr int kMaxCharacters = 16;

    // Why `name` breaks the rule (not UTF-8, a control character, too long), or nothing.
    static std::optional<std::string> Problem(std::string_view name);

    // `text` made to keep the rule; a name that keeps it comes back only normalised.
    static std::string Fitted(std::string_view text);

    // `name` in normalisation form C, dropping any bytes that are not UTF-8.
    static std::string Normalised(std::string_view name);

    // The code points of `name` (of well-formed UTF-8).
    static size_t Characters(std::string_view name);

    // Whether `point` is a character a name may not hold.
    static bool IsControl(char32_t point);
};

} // namespace engine
