#pragma once
// The optional argument of a method called by name: nothing, an integer, a real or a text.

#include <cstdint>
#include <string>
#include <variant>

namespace engine {

using MethodArg = std::variant<std::monostate, int, float, std::string>;

// The argument that scene data gives with its three optional keys (`int`, `float`, `text`),
// as animation events and button actions write it: a non-empty text wins, then a non-zero
// real, then a non-zero integer; an argument of 0 is the same as none.
inline MethodArg ArgumentFromData(int32_t number, float real, const std::string& text) {
    if (!text.empty()) {
        return text;
    }
    if (real != 0) {
        return real;
    }
    if (number != 0) {
        return static_cast<int>(number);
    }
    return {};
}

} // namespace engine
