#pragma once
// The rule for a player's name on the online games service, shared by the server that enforces
// it and the game that checks a name before sending it: the rule for every name (PlayerName.h:
// at most 16 characters once normalised, no control character) with 3 characters at least and
// no blank at either end, compared ignoring case (ASCII and Latin-1 letters fold; other scripts
// are compared as written).

#include "engine/base/PlayerName.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AccountName {
public:
    static constexpr int kMinCharacters = 3;
    static constexpr int kMaxCharacters = PlayerName::kMaxCharacters;

    // Why `name` cannot be a player's name, or nothing when it can.
    static std::optional<std::string> Problem(std::string_view name);
    // The form two names share when they differ only in case ("Ace" and "ACE" are one name).
    static std::string Key(std::string_view name);
};

} // namespace engine
