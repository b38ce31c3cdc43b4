#pragma once
// The controls: which keys and pad buttons do what, as one table that everything reading the
// keyboard or the pad goes through. The virtual finger flies with the four directions and fires
// with Fire; the UI's focus moves with the same four directions, presses with Fire or Press and
// goes back with Back; a button can name a shortcut (LevelUp, Pause) that presses it from
// anywhere. Changing a row changes every reader at once, so a remapping of the controls edits
// this table and nothing else.
//
// The player may remap every row but Press (Return, which also ends typing in a field): up to
// kMaxKeys keys and kMaxPads pad buttons each. A key or pad button belongs to one row at most;
// a change that would put one on a second row is refused with a sentence saying so.
//
// The table's stored form is a JSON object by control name, each row {"keys": [...], "pad":
// [...]} with the names of InputKeys; FromJson checks everything and names what is wrong.
//
// The pad's left stick is not in the table: it always flies, and it moves the focus like the
// directions when pushed past half way.

#include "engine/base/Result.h"
#include "engine/platform/InputKeys.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// The numbers are kept in replays: new controls go at the end, before Count.
enum class Control { Left, Right, Up, Down, Fire, Press, Back, LevelUp, Pause, Count };

struct ControlBinding {
    std::vector<InputKey> keys;
    std::vector<GamepadButton> pads;
    bool operator==(const ControlBinding&) const = default;
};

class Controls {
public:
    static constexpr size_t kCount = static_cast<size_t>(Control::Count);
    static constexpr size_t kMaxKeys = 2;
    static constexpr size_t kMaxPads = 1;

    // The defaults: arrows and WASD fly (and the d-pad), Space and pad A fire, Return presses,
    // Escape and pad B go back, L and pad Y level up, P and pad Start pause.
    Controls();

    ControlBinding& operator[](Control control) { return rows_[static_cast<size_t>(control)]; }
    const ControlBinding& operator[](Control control) const {
        return rows_[static_cast<size_t>(control)];
    }
    bool operator==(const Controls&) const = default;

    // Whether the key or pad button is bound to the control.
    bool Binds(Control control, InputKey key) const;
    bool Binds(Control control, GamepadButton button) const;
    // The control the key or pad button is bound to, if any (the first, should a table edited by
    // hand bind one twice).
    std::optional<Control> Owner(InputKey key) const;
    std::optional<Control> Owner(GamepadButton button) const;

    // Puts the key in the control's key slot `slot` (0 or 1; a slot past the last key adds it),
    // or the pad button in its pad slot. When the key or button belongs to another control the
    // change is refused and that control is returned (a control that cannot be remapped refuses
    // with itself). Binding a key again to the control that has it does nothing.
    std::optional<Control> SetKey(Control control, size_t slot, InputKey key);
    std::optional<Control> SetPad(Control control, GamepadButton button);
    // Empties the key slot (the keys after it move up) or the pad slot.
    void ClearKey(Control control, size_t slot);
    void ClearPad(Control control);

    // The controls by the names a settings file or a scene gives them ("Left" … "Pause").
    static std::string_view Name(Control control);
    static std::optional<Control> FromName(std::string_view name);
    // Every control but Press.
    static bool Remappable(Control control);

    // The table in its stored form: every remappable row.
    nlohmann::json ToJson() const;
    // A table from its stored form. Rows left out keep their defaults; an unknown control, key
    // or button, a row of the wrong shape, too many keys, or a key on two rows is an error
    // naming it.
    static Result<Controls> FromJson(const nlohmann::json& stored);

private:
    std::array<ControlBinding, kCount> rows_;
};

} // namespace engine
