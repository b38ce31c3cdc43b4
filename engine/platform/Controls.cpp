#include "engine/platform/Controls.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::array<std::string_view, Controls::kCount> kNames = {
    "Left", "Right", "Up", "Down", "Fire", "Press", "Back", "LevelUp"};

} // namespace

Controls::Controls() {
    (*this)[Control::Left] = {{InputKey::Left, InputKey::A}, {GamepadButton::DpadLeft}};
    (*this)[Control::Right] = {{InputKey::Right, InputKey::D}, {GamepadButton::DpadRight}};
    (*this)[Control::Up] = {{InputKey::Up, InputKey::W}, {GamepadButton::DpadUp}};
    (*this)[Control::Down] = {{InputKey::Down, InputKey::S}, {GamepadButton::DpadDown}};
    (*this)[Control::Fire] = {{InputKey::Space}, {GamepadButton::A}};
    (*this)[Control::Press] = {{InputKey::Enter}, {}};
    (*this)[Control::Back] = {{InputKey::Escape}, {GamepadButton::B}};
    (*this)[Control::LevelUp] = {{InputKey::L}, {GamepadButton::Y}};
}

bool Controls::Binds(Control control, InputKey key) const {
    const auto& keys = (*this)[control].keys;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool Controls::Binds(Control control, GamepadButton button) const {
    const auto& pads = (*this)[control].pads;
    return std::find(pads.begin(), pads.end(), button) != pads.end();
}

std::string_view Controls::Name(Control control) {
    const auto i = static_cast<size_t>(control);
    return i < kCount ? kNames[i] : std::string_view{};
}

std::optional<Control> Controls::FromName(std::string_view name) {
    for (size_t i = 0; i < kCount; ++i) {
        if (kNames[i] == name) return static_cast<Control>(i);
    }
    return std::nullopt;
}

} // namespace engine
