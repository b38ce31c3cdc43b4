#pragma once
// The controls: which keys and pad buttons do what, as one table that everything reading the
// keyboard or the pad goes through. The virtual finger flies with the four directions and fires
// with Fire; the UI's focus moves with the same four directions, presses with Fire or Press and
// goes back with Back; a button can name a shortcut (LevelUp) that presses it from anywhere.
// Changing a row changes every reader at once, so a remapping of the controls edits this table
// and nothing else.
//
// The pad's left stick is not in the table: it always flies, and it moves the focus like the
// directions when pushed past half way.

#include "engine/platform/InputKeys.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

enum class Control { Left, Right, Up, Down, Fire, Press, Back, LevelUp, Count };

struct ControlBinding {
    std::vector<InputKey> keys;
    std::vector<GamepadButton> pads;
};

class Controls {
public:
    static constexpr size_t kCount = static_cast<size_t>(Control::Count);

    // The defaults: arrows and WASD fly (and the d-pad), Space and pad A fire, Return presses,
    // Escape and pad B go back, L and pad Y level up.
    Controls();

    ControlBinding& operator[](Control control) { return rows_[static_cast<size_t>(control)]; }
    const ControlBinding& operator[](Control control) const {
        return rows_[static_cast<size_t>(control)];
    }
    // Whether the key or pad button is bound to the control.
    bool Binds(Control control, InputKey key) const;
    bool Binds(Control control, GamepadButton button) const;

    // The controls by the names a settings file or a scene gives them ("Left" … "LevelUp").
    static std::string_view Name(Control control);
    static std::optional<Control> FromName(std::string_view name);

private:
    std::array<ControlBinding, kCount> rows_;
};

} // namespace engine
