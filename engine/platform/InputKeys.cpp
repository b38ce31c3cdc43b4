/*
 * Gives each key and pad button its text name, and finds the key or button again from a name. Both
 * directions use the same two tables, where an entry's position is the enum's number, so a cast
 * and an index do one and a linear search the other. No state is kept, and the returned views
 * point at string literals, so they stay valid for the whole run.
 */
#include "engine/platform/InputKeys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {

// The order must follow InputKey: "Return" is at index 10 because InputKey::Enter is 10. A surplus
// name does not compile, but a forgotten one leaves an empty last entry that an empty name would
// match.
constexpr std::array<std::string_view, static_cast<size_t>(InputKey::Count)> kKeyNames = {
    "Left",        "Right",     "Up",         "Down",     "W",        "A",         "S",
    "D",           "L",         "Space",      "Return",   "Escape",   "Backspace", "B",
    "C",           "E",         "F",          "G",        "H",        "I",         "J",
    "K",           "M",         "N",          "O",        "P",        "Q",         "R",
    "T",           "U",         "V",          "X",        "Y",        "Z",         "0",
    "1",           "2",         "3",          "4",        "5",        "6",         "7",
    "8",           "9",         "Keypad 0",   "Keypad 1", "Keypad 2", "Keypad 3",  "Keypad 4",
    "Keypad 5",    "Keypad 6",  "Keypad 7",   "Keypad 8", "Keypad 9", "Tab",       "Left Shift",
    "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt"};

struct PadNames {
    std::string_view name;
    std::string_view label;
};
constexpr std::array<PadNames, static_cast<size_t>(GamepadButton::Count)> kPadNames = {{
    {"a", "A"},
    {"b", "B"},
    {"y", "Y"},
    {"start", "Start"},
    {"dpleft", "D-pad left"},
    {"dpright", "D-pad right"},
    {"dpup", "D-pad up"},
    {"dpdown", "D-pad down"},
    {"x", "X"},
    {"back", "Back"},
    {"leftshoulder", "LB"},
    {"rightshoulder", "RB"},
    {"leftstick", "L3"},
    {"rightstick", "R3"},
}};

} // namespace

bool InputKeys::SameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for a negative char, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view InputKeys::KeyName(InputKey key) {
    const auto i = static_cast<size_t>(key);
    // Count and numbers outside the enum give an empty name; a negative one becomes a huge size_t
    // and fails the same test.
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view{};
}

std::optional<InputKey> InputKeys::KeyFromName(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i) {
        if (SameName(kKeyNames[i], name)) return static_cast<InputKey>(i);
    }
    return std::nullopt;
}

std::string_view InputKeys::PadName(GamepadButton button) {
    const auto i = static_cast<size_t>(button);
    return i < kPadNames.size() ? kPadNames[i].name : std::string_view{};
}

std::optional<GamepadButton> InputKeys::PadFromName(std::string_view name) {
    for (size_t i = 0; i < kPadNames.size(); ++i) {
        if (SameName(kPadNames[i].name, name)) return static_cast<GamepadButton>(i);
    }
    return std::nullopt;
}

std::string_view InputKeys::PadLabel(GamepadButton button) {
    const auto i = static_cast<size_t>(button);
    return i < kPadNames.size() ? kPadNames[i].label : std::string_view{};
}

} // namespace engine
