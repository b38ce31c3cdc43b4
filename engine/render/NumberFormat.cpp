#include "engine/render/NumberFormat.h"

#include "engine/base/Log.h"

#include <array>
#include <climits>
#include <exception>

namespace engine {

namespace {

// One code point as UTF-8; nothing for values that are not characters.
std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF) return {};
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

bool Groups(const std::string& grouping) {
    // The first group size decides whether digits are grouped at all; 0 or CHAR_MAX mean not.
    return !grouping.empty() && grouping[0] > 0 && grouping[0] != CHAR_MAX;
}

} // namespace

std::string NumberFormat::Thousands(int64_t value) {
    // The same few numbers are shown frame after frame (the score, the best, the coins), so the
    // texts made last are kept, a few per thread, by their value.
    struct Made {
        int64_t value = 0;
        std::string text;
        bool set = false;
    };
    thread_local std::array<Made, 8> made;
    Made& slot = made[static_cast<uint64_t>(value) % made.size()];
    if (!slot.set || slot.value != value) {
        slot.text = Thousands(value, UserSeparator());
        slot.value = value;
        slot.set = true;
    }
    return slot.text;
}

std::string NumberFormat::Thousands(int64_t value, const std::string& separator) {
    // The magnitude in unsigned arithmetic, so the most negative value has one too.
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    if (value < 0) out += '-';
    size_t lead = digits.size() % 3;
    if (lead == 0) lead = 3;
    out.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        out += separator;
        out.append(digits, i, 3);
    }
    return out;
}

std::string NumberFormat::SeparatorOf(const std::locale& locale) {
    // The wide facet is asked because the narrow one cannot hold a separator such as the
    // narrow no-break space that French locales use; the narrow one serves when the wide one
    // is missing.
    if (std::has_facet<std::numpunct<wchar_t>>(locale)) {
        const auto& wide = std::use_facet<std::numpunct<wchar_t>>(locale);
        if (!Groups(wide.grouping())) return ",";
        std::string sep = Utf8(char32_t(wide.thousands_sep()));
        return sep.empty() || sep == std::string(1, '\0') ? "," : sep;
    }
    const auto& narrow = std::use_facet<std::numpunct<char>>(locale);
    if (!Groups(narrow.grouping())) return ",";
    char sep = narrow.thousands_sep();
    // A byte above 0x7F alone would not be valid UTF-8 text.
    if (sep == '\0' || static_cast<unsigned char>(sep) >= 0x80) return ",";
    return std::string(1, sep);
}

const std::string& NumberFormat::UserSeparator() {
    static const std::string separator = [] {
        try {
            return SeparatorOf(std::locale(""));
        } catch (const std::exception& e) {
            Log::Info(std::string("number format: the user's locale is not available (") +
                      e.what() + "), using \",\"");
            return std::string(",");
        }
    }();
    return separator;
}

} // namespace engine
