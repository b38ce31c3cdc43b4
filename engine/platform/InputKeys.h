#pragma once
// The keys and pad controls that the game knows, by their place (WASD under the left hand on every
// keyboard layout; the pad's buttons by their position, A at the bottom).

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
    Count
};
enum class GamepadButton { A, B, Y, Start, DpadLeft, DpadRight, DpadUp, DpadDown, Count };
enum class GamepadAxis { LeftX, LeftY };

} // namespace engine
