#pragma once
// Reads JSON text that comes from outside the program (scenes, templates, settings, scripts,
// records on standard input) without ever throwing: any fault, a syntax error, a number too
// large for a double (1e400) or nesting deeper than the game ever writes, comes back as an
// Error whose place is "LINE:COLUMN" (both from 1); the caller fills in the file. Parsing keeps
// no recursion per level, so a hostile depth costs neither stack nor more than linear memory.

#include "engine/base/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

class JsonText {
public:
    // Deeper than any file the game ships (scenes nest below 20 levels).
    static constexpr int kMaxDepth = 128;

    // The document, or where and why it cannot be read.
    static Result<nlohmann::json> Parse(std::string_view text, int maxDepth = kMaxDepth);
    // "LINE:COLUMN" of a byte offset into the text.
    static std::string Place(std::string_view text, size_t offset);
};

} // namespace engine
