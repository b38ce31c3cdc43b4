#include "engine/base/PlayerName.h"

#include <cstdlib>
#include <memory>
#include <uninorm.h>
#include <unistr.h>

// Normalisation is GNU libunistring's: a small, well-kept C library that works on UTF-8 as it
// stands (no conversion to UTF-16 and back), with the Unicode data tables built in.

namespace engine {

namespace {

const uint8_t* Bytes(std::string_view text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// The well-formed characters of `text`, leaving out every ill-formed or cut-short sequence.
std::string WellFormed(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    const uint8_t* at = Bytes(text);
    const uint8_t* end = at + text.size();
    while (at < end) {
        ucs4_t point = 0;
        const int length = u8_mbtoucr(&point, at, size_t(end - at));
        if (length <= 0) {
            ++at;
            continue;
        }
        kept.append(reinterpret_cast<const char*>(at), size_t(length));
        at += length;
    }
    return kept;
}

} // namespace

bool PlayerName::IsControl(char32_t point) {
    // C0 (NUL among them), DEL and C1, plus the line and paragraph separators and the direction
    // overrides and isolates that would let a name rearrange the text around it on a board.
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029 ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069) ||
           point == 0xFEFF;
}

std::string PlayerName::Normalised(std::string_view name) {
    const std::string text = WellFormed(name);
    if (text.empty()) {
        return text;
    }
    size_t length = 0;
    std::unique_ptr<uint8_t, decltype(&std::free)> normal(
        u8_normalize(UNINORM_NFC, Bytes(text), text.size(), nullptr, &length), &std::free);
    if (!normal) {
        return text; // out of memory only: the text as it was
    }
    return std::string(reinterpret_cast<const char*>(normal.get()), length);
}

size_t PlayerName::Characters(std::string_view name) {
    return u8_mbsnlen(Bytes(name), name.size());
}

std::optional<std::string> PlayerName::Problem(std::string_view name) {
    if (u8_check(Bytes(name), name.size()) != nullptr) {
        return "a name must be UTF-8 text";
    }
    const uint8_t* at = Bytes(name);
    const uint8_t* end = at + name.size();
    while (at < end) {
        ucs4_t point = 0;
        at += u8_mbtouc(&point, at, size_t(end - at));
        if (IsControl(point)) {
            return "a name cannot hold control characters";
        }
    }
    if (Characters(Normalised(name)) > size_t(kMaxCharacters)) {
        return "a name has at most " + std::to_string(kMaxCharacters) + " characters";
    }
    return std::nullopt;
}

std::string PlayerName::Fitted(std::string_view text) {
    // Only the start of a long text can end up in a name: composing never joins more than a few
    // code points into one, so well past sixteen of them nothing further back can matter. A
    // megabyte pasted in costs no more than a line.
    constexpr size_t kLookedAt = 64 * 4;
    std::string kept;
    const std::string formed = WellFormed(text.substr(0, kLookedAt));
    const uint8_t* at = Bytes(formed);
    const uint8_t* end = at + formed.size();
    while (at < end) {
        ucs4_t point = 0;
        const int length = u8_mbtouc(&point, at, size_t(end - at));
        if (!IsControl(point)) {
            kept.append(reinterpret_cast<const char*>(at), size_t(length));
        }
        at += length;
    }
    std::string name = Normalised(kept);
    // Cut after the last whole character that fits.
    const uint8_t* start = Bytes(name);
    const uint8_t* cut = start;
    const uint8_t* stop = start + name.size();
    for (int count = 0; cut < stop && count < kMaxCharacters; ++count) {
        ucs4_t point = 0;
        cut += u8_mbtouc(&point, cut, size_t(stop - cut));
    }
    name.resize(size_t(cut - start));
    return name;
}

} // namespace engine
