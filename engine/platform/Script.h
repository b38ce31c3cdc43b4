#pragma once
// Script: the headless runner's input script, one JSON object per line, each with the time `t`
// (unscaled seconds since start) at which it runs and the action `do`:
//
//   {"t":1,"do":"touch","phase":"began","world":[x,y]}   or "screen":[px,py] instead of "world"
//   {"t":2,"do":"press","button":"ENTITY_NAME"}
//   {"t":3,"do":"type","field":"ENTITY_NAME","text":"..."}
//   {"t":4,"do":"app-pause"}
//   {"t":4,"do":"key","key":"Right","down":true}          SDL key names, see ScriptKey
//   {"t":4,"do":"pad","button":"A","down":true}  {"t":4,"do":"pad","axis":"leftx","value":0.8}
//   {"t":5,"do":"set","field":"Class.field","value":V}
//   {"t":6,"do":"ads", ...}  {"t":7,"do":"games", ...}   configure the fake services
//   {"t":8,"do":"dump"}  {"t":9,"do":"quit"}
//
// Blank lines and lines starting with // are skipped. Parsing reads the whole script and checks
// every line, so a broken script stops before anything runs; the launcher executes the commands.
// Besides the shape of each line it checks the order: times never go back, and the one scripted
// finger goes down with "began" and up with "ended" or "cancelled", with "moved" and
// "stationary" only in between. The first bad line is reported as `file:line: reason`.

#include "engine/base/Result.h"
#include "engine/platform/Input.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class ScriptSpace { World, Screen };

struct ScriptTouch {
    TouchPhase phase = TouchPhase::Began;
    ScriptSpace space = ScriptSpace::World;
    double x = 0.0; // world units, or screen px with y down
    double y = 0.0;
    bool operator==(const ScriptTouch&) const = default;
};

// A click delivered to one UI button alone.
struct ScriptPress {
    std::string button;
    bool operator==(const ScriptPress&) const = default;
};

// Text typed into one input field.
struct ScriptType {
    std::string field;
    std::string text;
    bool operator==(const ScriptType&) const = default;
};

struct ScriptAppPause {
    bool operator==(const ScriptAppPause&) const = default;
};

// A key pressed or let go, by its SDL name: Left, Right, Up, Down, W, A, S, D, Space, Escape,
// Return, Backspace (the game's keys) or F11 (switches full screen). Names are read in any case
// and kept as SDL writes them.
struct ScriptKey {
    std::string key;
    bool down = true;
    bool operator==(const ScriptKey&) const = default;
};

// A gamepad button pressed or let go, by its SDL name: a, b, start, dpup, dpdown, dpleft,
// dpright (read in any case).
struct ScriptPadButton {
    GamepadButton button = GamepadButton::A;
    bool down = true;
    bool operator==(const ScriptPadButton&) const = default;
};

// The left stick's deflection on one axis ("leftx" or "lefty"), from -1 to 1, y down.
struct ScriptPadAxis {
    GamepadAxis axis = GamepadAxis::LeftX;
    double value = 0.0;
    bool operator==(const ScriptPadAxis&) const = default;
};

// A process-wide field set by its name, "Class.field".
struct ScriptSet {
    std::string className;
    std::string fieldName;
    nlohmann::json value;
    bool operator==(const ScriptSet&) const = default;
};

// The whole line, `t` and `do` included, for the fake advertising service.
struct ScriptAds {
    nlohmann::json config;
    bool operator==(const ScriptAds&) const = default;
};

// The whole line, `t` and `do` included, for the fake games service.
struct ScriptGames {
    nlohmann::json config;
    bool operator==(const ScriptGames&) const = default;
};

struct ScriptDump {
    bool operator==(const ScriptDump&) const = default;
};

struct ScriptQuit {
    bool operator==(const ScriptQuit&) const = default;
};

using ScriptAction =
    std::variant<ScriptTouch, ScriptPress, ScriptType, ScriptAppPause, ScriptKey, ScriptPadButton,
                 ScriptPadAxis, ScriptSet, ScriptAds, ScriptGames, ScriptDump, ScriptQuit>;

struct ScriptCommand {
    double t = 0.0; // unscaled seconds since start
    int line = 0;   // 1-based line in the script file
    ScriptAction action;
    bool operator==(const ScriptCommand&) const = default;
};

class Script {
public:
    // Parses a whole script; `source` names it in messages. On a bad line the error names the
    // source, the line and the reason.
    static Result<Script> Parse(std::string_view text, std::string_view source);
    // Reads and parses a script file; a file that cannot be read is an error too.
    static Result<Script> Load(const std::filesystem::path& path);

    // The command as one script line (without a newline), which parses back to the same action.
    static std::string Line(const ScriptCommand& command);
    // The `do` word of an action ("touch", "app-pause", ...).
    static const char* ActionName(const ScriptAction& action);
    static const char* PhaseName(TouchPhase phase);
    // The game's key behind a key line; none for F11, which is the window's.
    static std::optional<InputKey> GameKey(const ScriptKey& key);

    // In file order, which is also time order.
    const std::vector<ScriptCommand>& Commands() const { return commands_; }

private:
    std::vector<ScriptCommand> commands_;
};

} // namespace engine
