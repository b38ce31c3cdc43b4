#pragma once
// The optional argument of a method called by name: nothing, an integer, a real or a text.

#include <string>
#include <variant>

namespace engine {

using MethodArg = std::variant<std::monostate, int, float, std::string>;

} // namespace engine
