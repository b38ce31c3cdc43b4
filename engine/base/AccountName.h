#pragma once
// The rule for a player's name on the online games service, shared by the server that enforces
// it and the game that checks a name before sending it: 3 to 16 characters of UTF-8 text with no
// control character, compared ignoring case (ASCII and Latin-1 letters fold; other scripts are
// compared as written).

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AccountName {
public:
    static constexpr int kMinCharacters = 3;
    static constexpr int kMaxCharacters = 16;

    // Why `name` cannot be a player's name, or nothing when it can.
    static std::optional<std::string> Problem(std::string_view name);
    // The form two names share when they differ only in case ("Ace" and "ACE" are one name).
    static std::string Key(std::string_view name);
};

} // namespace engine
