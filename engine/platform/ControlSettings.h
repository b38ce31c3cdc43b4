#pragma once
// The controls the player chose, kept in the stored settings under "Controls" in the controls
// table's stored form (Controls::ToJson). Without the key the defaults apply, so a settings file
// from before remapping reads as the defaults. A stored table that cannot be used (not an
// object, an unknown key name, a key on two rows) gives the defaults and says why; the other
// settings are not touched, and the next change of the controls writes over it.

#include "engine/platform/Controls.h"

#include <string>

namespace engine {

class ControlSettings {
public:
    static constexpr const char* kKey = "Controls";

    // The stored controls, or the defaults. When a stored table was refused, `problem` (if
    // given) gets a sentence for the player; otherwise it is emptied.
    static Controls Load(std::string* problem = nullptr);
    // Stores the table (the defaults too, so the choice is seen in the file) and writes the file.
    static bool Store(const Controls& controls);
    // Forgets the stored table: the defaults apply from now on.
    static bool Reset();
};

} // namespace engine
