#include "engine/base/AccountName.h"

#include <cstdint>
#include <vector>

namespace engine {

namespace {

// The code points of well-formed UTF-8 text, or nothing for a malformed or overlong sequence.
std::optional<std::vector<char32_t>> Decode(std::string_view text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        int extra = 0;
        char32_t point = 0;
        if (lead < 0x80) {
            point = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            point = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (i + static_cast<size_t>(extra) >= text.size()) {
            return std::nullopt;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            point = (point << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return std::nullopt;
        }
        points.push_back(point);
        i += static_cast<size_t>(extra) + 1;
    }
    return points;
}

bool IsControl(char32_t point) {
    // C0, DEL and C1, plus the line and paragraph separators and the direction overrides that
    // would let a name rearrange the text around it on a leaderboard.
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029 ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069) ||
           point == 0xFEFF;
}

} // namespace

std::optional<std::string> AccountName::Problem(std::string_view name) {
    const auto points = Decode(name);
    if (!points) {
        return "a name must be UTF-8 text";
    }
    for (const char32_t point : *points) {
        if (IsControl(point)) {
            return "a name cannot hold control characters";
        }
    }
    const auto count = static_cast<int>(points->size());
    if (count < kMinCharacters || count > kMaxCharacters) {
        return "a name has " + std::to_string(kMinCharacters) + " to " +
               std::to_string(kMaxCharacters) + " characters";
    }
    if (points->front() == U' ' || points->back() == U' ') {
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
