/*
 * Parses JSON text into a document through the library's event parser, turning faults into errors
 * that carry a line and column. Parse feeds the events to BoundedBuilder, which counts open
 * brackets, passes the events on to the library's document builder and remembers the offset and
 * reason of a syntax error. A depth refusal leaves no offset behind, so Parse then scans the text
 * again to find the bracket at fault.
 */
#include "engine/base/JsonText.h"

namespace engine {

namespace {

using nlohmann::json;

// nlohmann's messages open with an exception id and, for syntax errors, their own place;
// the place is given once, by us, so keep only the reason.
std::string Reason(const std::string& what) {
    std::string reason = what;
    if (const size_t close = reason.find("] "); close != std::string::npos) {
        reason = reason.substr(close + 2);
    }
    if (reason.starts_with("parse error")) {
        if (const size_t colon = reason.find(": "); colon != std::string::npos) {
            reason = reason.substr(colon + 2);
        }
    }
    // The reason may quote the text's own bytes; keep the message plain ASCII.
    for (char& c : reason) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) {
            c = '?';
        }
    }
    return reason;
}

// The offset of the first bracket that opens level maxDepth + 1, skipping strings.
size_t TooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, the text [[[ returns offset 2, its third bracket.
            if (++depth > maxDepth) {
                return i;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// The library's own document builder, with a depth bound and the first error kept.
class BoundedBuilder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<json>;

    BoundedBuilder(json& root, int maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) {
        return dom_.number_float(value, text);
    }
    bool string(json::string_t& value) { return dom_.string(value); }
    bool binary(json::binary_t& value) { return dom_.binary(value); }
    // Deeper() comes first, so a refused level never reaches the document builder; returning false
    // makes the parser stop.
    bool start_object(std::size_t size) { return Deeper() && dom_.start_object(size); }
    bool key(json::string_t& value) { return dom_.key(value); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t size) { return Deeper() && dom_.start_array(size); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        // The library counts the bytes read so far, so the last one read lies one before: position
        // 5 becomes offset 4, which Place shows as column 5 on the first line.
        offset_ = position > 0 ? position - 1 : 0;
        reason_ = Reason(e.what());
        return dom_.parse_error(position, token, e);
    }

    bool tooDeep() const { return tooDeep_; }
    size_t offset() const { return offset_; }
    const std::string& reason() const { return reason_; }

private:
    // Refusing a level stops the parser without a call to parse_error, so this flag is the only
    // trace of why it stopped.
    bool Deeper() {
        if (++depth_ > maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        return true;
    }

    Dom dom_;
    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    size_t offset_ = 0;
    std::string reason_;
};

} // namespace

// Columns count bytes, not characters, and an offset past the end is drawn back to it. In "ab\ncd"
// offset 4 lies on the line starting at 3, giving 2:2.
std::string JsonText::Place(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

Result<json> JsonText::Parse(std::string_view text, int maxDepth) {
    json root;
    BoundedBuilder builder(root, maxDepth);
    bool ok = false;
    try {
        ok = json::sax_parse(text, &builder);
    } catch (const json::exception& e) {
        // Not expected with exceptions off in the builder; kept so nothing escapes.
        return Error{"", "", Reason(e.what())};
    }
    if (ok && !root.is_discarded()) {
        return root;
    }
    // Tested before the syntax error, because offset() is still 0 here and would point at the
    // start of the text. The parser accepted everything before the refused bracket, so the plain
    // bracket count of TooDeepAt reaches the same one.
    if (builder.tooDeep()) {
        return Error{"", Place(text, TooDeepAt(text, maxDepth)),
                     "nested deeper than " + std::to_string(maxDepth) + " levels"};
    }
    return Error{"", Place(text, builder.offset()),
                 builder.reason().empty() ? "not valid JSON" : builder.reason()};
}

} // namespace engine
