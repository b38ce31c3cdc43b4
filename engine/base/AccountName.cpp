#include "engine/base/AccountName.h"

#include "engine/base/PlayerName.h"

#include <cstdint>

namespace engine {

std::optional<std::string> AccountName::Problem(std::string_view name) {
    // The rule every name keeps, then the account's own: a few characters at least, and no
    // blank at either end that would tell two names apart on a board.
    if (auto problem = PlayerName::Problem(name)) {
        return problem;
    }
    if (PlayerName::Characters(PlayerName::Normalised(name)) < size_t(kMinCharacters)) {
        return "a name has " + std::to_string(kMinCharacters) + " to " +
               std::to_string(kMaxCharacters) + " characters";
    }
    if (name.front() == ' ' || name.back() == ' ') {
        return "a name cannot start or end with a space";
    }
    return std::nullopt;
}

std::string AccountName::Key(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<uint8_t>(name[i]);
        if (byte >= 'A' && byte <= 'Z') {
            key += static_cast<char>(byte - 'A' + 'a');
        } else if (byte == 0xC3 && i + 1 < name.size()) {
            // Latin-1 capitals U+00C0..U+00DE (but not U+00D7, the multiplication sign) fold
            // to their small letters 0x20 further on, which stay in the same lead byte.
            const auto next = static_cast<uint8_t>(name[i + 1]);
            key += static_cast<char>(byte);
            key += static_cast<char>(next >= 0x80 && next <= 0x9E && next != 0x97 ? next + 0x20
                                                                                  : next);
            ++i;
        } else {
            key += static_cast<char>(byte);
        }
    }
    return key;
}

} // namespace engine
