#pragma once
// The keys and pad controls that the game knows, by their place (WASD under the left hand on every
// keyboard layout; the pad's buttons by their position, A at the bottom), and their names.
//
// The numbers are kept in replays, so new keys and buttons go at the end, before Count.

#include <optional>
#include <string_view>

namespace engine {

enum class InputKey {
    Left,
    Right,
    Up,
    Down,
    W,
    A,
    S,
    D,
    L,
    Space,
    Enter,
    Escape,
    Backspace,
    // The rest of the letters, the digits of the top row and of the keypad, and the modifiers.
    B,
    C,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    M,
    N,
    O,
    P,
    Q,
    R,
    T,
    U,
    V,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    Tab,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    Count
};
enum class GamepadButton {
    A,
    B,
    Y,
    Start,
    DpadLeft,
    DpadRight,
    DpadUp,
    DpadDown,
    X,
    Back,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    Count
};
enum class GamepadAxis { LeftX, LeftY };

// The names of keys and pad buttons. A key's name is the one SDL gives it ("Left", "W",
// "Return", "Left Shift", "Keypad 7"); a pad button's is SDL's game controller name ("a",
// "dpup", "leftshoulder"), and its label is what the player reads on the pad ("A", "D-pad up",
// "LB"). Reading a name ignores case.
class InputKeys {
public:
    static std::string_view KeyName(InputKey key);
    static std::optional<InputKey> KeyFromName(std::string_view name);
    static std::string_view PadName(GamepadButton button);
    static std::optional<GamepadButton> PadFromName(std::string_view name);
    static std::string_view PadLabel(GamepadButton button);
    // Whether two names are one name but for the case of their ASCII letters, as names are read.
    static bool SameName(std::string_view a, std::string_view b);
};

} // namespace engine
