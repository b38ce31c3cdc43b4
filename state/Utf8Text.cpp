/*
 * Walks byte strings one UTF-8 sequence at a time. SequenceAt does the judging for both IsValid,
 * which stops at the first fault, and Repaired, which replaces the fault and goes on, so the two
 * agree on what is well-formed. Printable stands apart: it decodes nothing and escapes byte by
 * byte.
 */
#include "state/Utf8Text.h"

#include <cstdint>

namespace {

// The length of the well-formed sequence at `at`, or 0 when it is ill-formed. In that case
// `consumed` is the length of its maximal ill-formed prefix (at least 1), which is what one
// replacement character stands for.
size_t SequenceAt(std::string_view s, size_t at, size_t& consumed) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t lead = byte(at);
    consumed = 1;
    if (lead < 0x80) return 1;
    size_t continuations = 0;
    uint8_t low = 0x80, high = 0xBF; // allowed range of the first continuation byte
    // C0 and C1 are left out because they could only start overlong forms; they reach the last
    // branch, as do stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead == 0xE0) {
        continuations = 2, low = 0xA0;
    } else if (lead == 0xED) {
        // ED followed by A0 or more would encode a surrogate, U+D800 to U+DFFF.
        continuations = 2, high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        continuations = 2;
    } else if (lead == 0xF0) {
        continuations = 3, low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        continuations = 3;
    } else if (lead == 0xF4) {
        continuations = 3, high = 0x8F;
    } else {
        return 0;
    }
    for (size_t i = 1; i <= continuations; ++i) {
        if (at + i >= s.size()) return 0;
        uint8_t b = byte(at + i);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return 0;
        // Counts only bytes that fitted. In E2 82 41 the fault covers two bytes, so Repaired
        // writes one U+FFFD and goes on at 41, keeping the letter A.
        consumed = i + 1;
    }
    return continuations + 1;
}

} // namespace

bool Utf8Text::IsValid(std::string_view bytes) {
    size_t consumed = 0;
    for (size_t at = 0; at < bytes.size();) {
        size_t length = SequenceAt(bytes, at, consumed);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string Utf8Text::Repaired(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t consumed = 0;
    for (size_t at = 0; at < bytes.size();) {
        size_t length = SequenceAt(bytes, at, consumed);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            at += consumed;
        } else {
            out.append(bytes.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string Utf8Text::Printable(std::string_view bytes, size_t maxBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < maxBytes; ++i) {
        auto b = static_cast<uint8_t>(bytes[i]);
        // A backslash is escaped too, as \x5c, so a literal \x41 in the input cannot pass for an
        // escaped byte.
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += char(b);
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    if (bytes.size() > maxBytes) out += "...";
    return out;
}
