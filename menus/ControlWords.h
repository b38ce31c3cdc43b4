#pragma once
// What the game calls its controls and keys when it talks to the player, and the lines that say
// what the keys and the pad do, made from the controls table so they name the player's own keys.
// With the default table they read as they always have ("Arrows or WASD fly and fire, ...").

#include "engine/platform/Controls.h"

#include <string>

class ControlWords {
public:
    // "Fly up", "Fire", "Level up", ...
    static std::string Title(engine::Control control);
    // "Up arrow", "W", "Space", "Keypad 4".
    static std::string KeyText(engine::InputKey key);
    // A row's keys, "Space or J" (empty when it has none).
    static std::string KeysOf(const engine::ControlBinding& binding);

    // The menu tip's line for the keys and the pad.
    static std::string TipLine(const engine::Controls& controls);
    // The how-to cards of the keyboard and of the pad.
    static std::string KeyboardCard(const engine::Controls& controls);
    static std::string PadCard(const engine::Controls& controls);
};
