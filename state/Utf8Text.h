#pragma once
// Utf8Text checks and mends text that claims to be UTF-8. A save file's player name is UTF-8 by
// format, but a damaged or foreign file can carry any bytes; mending replaces each ill-formed
// sequence with U+FFFD, the way .NET's own reader decodes such a name, so a stray byte costs one
// character of the name and never the player's whole record. Printable() turns untrusted bytes
// into a short, safe excerpt for a log line or an error message.

#include <cstddef>
#include <string>
#include <string_view>

class Utf8Text {
public:
    // Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
    static bool IsValid(std::string_view bytes);

    // `bytes` with every maximal ill-formed subsequence replaced by U+FFFD; valid text is
    // unchanged.
    static std::string Repaired(std::string_view bytes);

    // Printable ASCII kept, every other byte as \xNN, cut to `maxBytes` input bytes with "..."
    // after.
    static std::string Printable(std::string_view bytes, size_t maxBytes = 40);
};
