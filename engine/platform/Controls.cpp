/*
 * Keeps one row of keys and pad buttons per control and converts the table to and from JSON. The
 * setters ask Owner before they change a row, which keeps a key or button from landing on a second
 * one. FromJson writes whole rows without that check and therefore tests the finished table at the
 * end. Remappable decides alike what the setters change, what ToJson writes and what FromJson
 * accepts.
 */
#include "engine/platform/Controls.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

using nlohmann::json;

namespace {

// Entry i names the control with number i, so the order must follow the enum. A missing name would
// compile and leave an empty one at the end. The names are also the keys of the stored form: after
// a rename, tables stored under the old name are refused.
constexpr std::array<std::string_view, Controls::kCount> kNames = {
    "Left", "Right", "Up", "Down", "Fire", "Press", "Back", "LevelUp", "Pause"};

template <class T> bool Has(const std::vector<T>& list, T item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::string Quoted(std::string_view text) {
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

// FromJson starts from these rows, so no key or button may stand on two of them: the final check
// there would then refuse even an empty stored table.
Controls::Controls() {
    (*this)[Control::Left] = {{InputKey::Left, InputKey::A}, {GamepadButton::DpadLeft}};
    (*this)[Control::Right] = {{InputKey::Right, InputKey::D}, {GamepadButton::DpadRight}};
    (*this)[Control::Up] = {{InputKey::Up, InputKey::W}, {GamepadButton::DpadUp}};
    (*this)[Control::Down] = {{InputKey::Down, InputKey::S}, {GamepadButton::DpadDown}};
    (*this)[Control::Fire] = {{InputKey::Space}, {GamepadButton::A}};
    (*this)[Control::Press] = {{InputKey::Enter}, {}};
    (*this)[Control::Back] = {{InputKey::Escape}, {GamepadButton::B}};
    (*this)[Control::LevelUp] = {{InputKey::L}, {GamepadButton::Y}};
    (*this)[Control::Pause] = {{InputKey::P}, {GamepadButton::Start}};
}

bool Controls::Binds(Control control, InputKey key) const {
    return Has((*this)[control].keys, key);
}

bool Controls::Binds(Control control, GamepadButton button) const {
    return Has((*this)[control].pads, button);
}

// The lowest-numbered row wins. FromJson relies on it: for a key on two rows, the later row is
// told of the earlier one.
std::optional<Control> Controls::Owner(InputKey key) const {
    for (size_t i = 0; i < kCount; ++i) {
        if (Has(rows_[i].keys, key)) return static_cast<Control>(i);
    }
    return std::nullopt;
}

std::optional<Control> Controls::Owner(GamepadButton button) const {
    for (size_t i = 0; i < kCount; ++i) {
        if (Has(rows_[i].pads, button)) return static_cast<Control>(i);
    }
    return std::nullopt;
}

// An empty result means the change was accepted. A key is appended only when slot is at or past
// the row's size, and slot is below kMaxKeys, so the row cannot outgrow the limit. With Fire at
// {Space}, slot 1 appends a second key; on an emptied row, slot 1 fills index 0.
std::optional<Control> Controls::SetKey(Control control, size_t slot, InputKey key) {
    if (!Remappable(control) || slot >= kMaxKeys) return control;
    const std::optional<Control> owner = Owner(key);
    if (owner && *owner != control) return owner;
    auto& keys = (*this)[control].keys;
    // Without this, putting A in slot 0 of Left's {Left, A} would give {A, A}.
    if (owner) return std::nullopt; // already there
    if (slot < keys.size()) {
        keys[slot] = key;
    } else {
        keys.push_back(key);
    }
    return std::nullopt;
}

// The whole list is replaced, which fits a limit of one pad button per row; a higher kMaxPads
// would need a slot here as in SetKey.
std::optional<Control> Controls::SetPad(Control control, GamepadButton button) {
    if (!Remappable(control)) return control;
    const std::optional<Control> owner = Owner(button);
    if (owner && *owner != control) return owner;
    (*this)[control].pads = {button};
    return std::nullopt;
}

void Controls::ClearKey(Control control, size_t slot) {
    auto& keys = (*this)[control].keys;
    if (Remappable(control) && slot < keys.size()) keys.erase(keys.begin() + std::ptrdiff_t(slot));
}

void Controls::ClearPad(Control control) {
    if (Remappable(control)) (*this)[control].pads.clear();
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

// Count is refused as well, so SetKey, SetPad and ClearPad return before they would index a row
// with it.
bool Controls::Remappable(Control control) {
    return control != Control::Press && control != Control::Count;
}

json Controls::ToJson() const {
    json stored = json::object();
    for (size_t i = 0; i < kCount; ++i) {
        const auto control = static_cast<Control>(i);
        // FromJson refuses a row it may not remap, so writing Press would make the stored table
        // unreadable. A cleared row is written with empty lists and reads back empty, not as its
        // default.
        if (!Remappable(control)) continue;
        json keys = json::array(), pads = json::array();
        for (InputKey key : rows_[i].keys)
            keys.push_back(std::string(InputKeys::KeyName(key)));
        for (GamepadButton pad : rows_[i].pads)
            pads.push_back(std::string(InputKeys::PadName(pad)));
        stored[std::string(kNames[i])] = {{"keys", keys}, {"pad", pads}};
    }
    return stored;
}

Result<Controls> Controls::FromJson(const json& stored) {
    if (!stored.is_object()) return Error{"", "", "the controls are not a JSON object"};
    Controls table;
    // The rows the stored form names replace the defaults whole; a key may move from a default
    // row to a stored one, so the check for keys on two rows comes after every row is in.
    for (const auto& [name, row] : stored.items()) {
        const auto control = FromName(name);
        if (!control || !Remappable(*control)) {
            return Error{"", Quoted(name), "no such control to remap"};
        }
        if (!row.is_object()) return Error{"", Quoted(name), "not an object of keys and pad"};
        // The row starts empty, so a part left out is cleared: {"keys": []} for Fire removes Space
        // and pad A alike.
        ControlBinding binding;
        for (const auto& [part, list] : row.items()) {
            const bool keys = part == "keys";
            if (!keys && part != "pad")
                return Error{"", Quoted(name), "unknown key " + Quoted(part)};
            if (!list.is_array()) {
                return Error{"", Quoted(name), Quoted(part) + " is not a list of names"};
            }
            // The limit counts the entries as written, before repeats are dropped, so the same key
            // listed three times is refused.
            if (list.size() > (keys ? kMaxKeys : kMaxPads)) {
                return Error{"", Quoted(name),
                             "more than " + std::to_string(keys ? kMaxKeys : kMaxPads) + " " +
                                 (keys ? "keys" : "pad buttons")};
            }
            for (const json& item : list) {
                // An item that is not a string is turned into its JSON text just for the message:
                // the number 5 is reported as "5".
                const std::string text = item.is_string() ? item.get<std::string>() : item.dump();
                if (keys) {
                    const auto key = item.is_string() ? InputKeys::KeyFromName(text) : std::nullopt;
                    if (!key) return Error{"", Quoted(name), "unknown key " + Quoted(text)};
                    // A repeat within the row is dropped silently. The pad list needs no such
                    // test, as it holds one entry at most.
                    if (!Has(binding.keys, *key)) binding.keys.push_back(*key);
                } else {
                    const auto pad = item.is_string() ? InputKeys::PadFromName(text) : std::nullopt;
                    if (!pad) return Error{"", Quoted(name), "unknown pad button " + Quoted(text)};
                    binding.pads.push_back(*pad);
                }
            }
        }
        table[*control] = std::move(binding);
    }
    // If the stored form gives A to Fire and leaves out Left, Left still has A by default. At row
    // Fire, Owner returns Left, and the table is refused with both names. It passes when the
    // stored form also gives Left a row without A.
    for (size_t i = 0; i < kCount; ++i) {
        const auto control = static_cast<Control>(i);
        for (InputKey key : table.rows_[i].keys) {
            if (const auto owner = table.Owner(key); owner && *owner != control) {
                return Error{"", Quoted(kNames[i]),
                             "the key " + Quoted(InputKeys::KeyName(key)) + " is also on " +
                                 Quoted(Name(*owner))};
            }
        }
        for (GamepadButton pad : table.rows_[i].pads) {
            if (const auto owner = table.Owner(pad); owner && *owner != control) {
                return Error{"", Quoted(kNames[i]),
                             "the pad button " + Quoted(InputKeys::PadName(pad)) + " is also on " +
                                 Quoted(Name(*owner))};
            }
        }
    }
    return table;
}

} // namespace engine
