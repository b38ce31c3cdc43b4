/*
 * Turns a script, one JSON object per line, into a list of timed commands, and turns a command
 * back into such a line. Load reads the file and hands its text to Parse, which checks the time
 * and the action name of each line and leaves the rest to ParseAction and its helpers. The helpers
 * throw LineError, which Parse catches and returns as an Error with the line number, so the first
 * bad line ends the parse. Two things carry over from line to line: the latest time and whether
 * the finger is down.
 */
#include "engine/platform/Script.h"

#include "engine/base/Files.h"
#include "engine/base/JsonText.h"
#include "engine/platform/InputKeys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace engine {

namespace {

using nlohmann::json;

// A bad line; the parser adds the source and the line number.
struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A name's index is its TouchPhase value: ParseTouch casts the index to the phase and PhaseName
// goes the other way, so the order must match the enum.
constexpr std::array<const char*, 5> PhaseNames = {"began", "moved", "stationary", "ended",
                                                   "cancelled"};
// Used for the message about an unrecognised "do". ParseAction does not read it, so a new action
// has to be added in both places.
constexpr const char* ActionList =
    "touch, press, type, app-pause, key, pad, set, ads, games, dump, quit";

// Keys by their SDL names (InputKeys); F11 has no game key, it is the window's full-screen
// switch.
constexpr std::string_view kFullscreenKey = "F11";

// Indexed by GamepadAxis, in both ParsePad and Script::Line.
constexpr std::array<const char*, 2> PadAxisNames = {"leftx", "lefty"};

// Dumping through JSON adds the quotes and escapes what is inside, so a name holding a quote or a
// line break still reads clearly in a one-line message.
std::string Quoted(std::string_view s) {
    return json(std::string(s)).dump();
}

// Refuses keys the action does not know, so a misspelt optional or extra key is reported instead
// of being ignored. "t" and "do" pass because Parse has checked them by then.
void OnlyKeys(const json& line, const std::string& action,
              std::initializer_list<const char*> allowed) {
    for (const auto& item : line.items()) {
        const std::string& key = item.key();
        if (key == "t" || key == "do") continue;
        const bool known =
            std::any_of(allowed.begin(), allowed.end(), [&key](const char* a) { return key == a; });
        if (!known) throw LineError("unknown key " + Quoted(key) + " for " + Quoted(action));
    }
}

std::string NonEmptyString(const json& line, const char* key) {
    const auto it = line.find(key);
    if (it == line.end()) throw LineError(Quoted(key) + " is missing");
    // The type test has to come first: get_ref on another type throws the JSON library's own
    // exception, which is not a LineError and would escape the catch in Parse.
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        throw LineError(Quoted(key) + " must be a non-empty string");
    }
    return it->get<std::string>();
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// The one scripted finger: down from its "began" line until "ended" or "cancelled".
struct Finger {
    // Line numbers start at 1, so 0 is free to mean that the finger is up.
    int downSince = 0; // line of the "began" while down, 0 while up
};

// Checks one touch line by itself and then against the finger, which it updates for the touch
// lines that follow. Phase names must match in case, unlike key and pad names.
ScriptTouch ParseTouch(const json& line, Finger& finger, int lineNumber) {
    OnlyKeys(line, "touch", {"phase", "world", "screen"});
    ScriptTouch touch;
    const auto phase = line.find("phase");
    const char* phaseReason = "\"phase\" must be one of began, moved, stationary, ended, cancelled";
    if (phase == line.end() || !phase->is_string()) throw LineError(phaseReason);
    const auto& phaseText = phase->get_ref<const std::string&>();
    const auto named = std::find(PhaseNames.begin(), PhaseNames.end(), phaseText);
    if (named == PhaseNames.end()) throw LineError(phaseReason);
    touch.phase = static_cast<TouchPhase>(named - PhaseNames.begin());

    const bool world = line.contains("world");
    const bool screen = line.contains("screen");
    if (world && screen) throw LineError("a touch has \"world\" or \"screen\", not both");
    if (!world && !screen) throw LineError("a touch needs \"world\":[x,y] or \"screen\":[px,py]");
    const char* key = world ? "world" : "screen";
    touch.space = world ? ScriptSpace::World : ScriptSpace::Screen;
    const json& at = line.at(key);
    // Far beyond any screen, yet well inside what the input's float coordinates hold.
    constexpr double Farthest = 1e9;
    const auto near = [&](const json& v) {
        // Both ends are allowed. The type is tested before get<double>, which would throw on a
        // string.
        return v.is_number() && std::fabs(v.get<double>()) <= Farthest;
    };
    if (!at.is_array() || at.size() != 2 || !near(at[0]) || !near(at[1])) {
        throw LineError(Quoted(key) + " must be an array of two numbers from -1e9 to 1e9");
    }
    touch.x = at[0].get<double>();
    touch.y = at[1].get<double>();

    if (touch.phase == TouchPhase::Began) {
        if (finger.downSince != 0) {
            throw LineError("\"began\" while the finger is already down since line " +
                            std::to_string(finger.downSince));
        }
        finger.downSince = lineNumber;
    } else {
        if (finger.downSince == 0) {
            throw LineError(Quoted(phaseText) +
                            " with no finger down; a touch starts with \"began\"");
        }
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled) {
            finger.downSince = 0;
        }
    }
    return touch;
}

bool Down(const json& line) {
    const auto down = line.find("down");
    if (down == line.end()) throw LineError("\"down\" is missing");
    // Numbers are refused too: 1 does not stand for true.
    if (!down->is_boolean()) throw LineError("\"down\" must be true or false");
    return down->get<bool>();
}

// Stores the table's spelling, not the script's, so "left shift" becomes "Left Shift" and later
// readers see one form of each name.
ScriptKey ParseKey(const json& line) {
    OnlyKeys(line, "key", {"key", "down"});
    const std::string name = NonEmptyString(line, "key");
    // This comes before the table lookup because InputKeys has no entry for F11 and would report
    // it as an unknown key.
    if (InputKeys::SameName(name, kFullscreenKey))
        return ScriptKey{std::string(kFullscreenKey), Down(line)};
    const auto known = InputKeys::KeyFromName(name);
    if (!known) {
        throw LineError("unknown key " + Quoted(name) +
                        "; it must be an SDL key name such as Left, W, 7, Space, Return, Escape, "
                        "Left Shift, Keypad 4 or F11");
    }
    return ScriptKey{std::string(InputKeys::KeyName(*known)), Down(line)};
}

ScriptAction ParsePad(const json& line) {
    OnlyKeys(line, "pad", {"button", "down", "axis", "value"});
    const bool button = line.contains("button");
    // Equal means that both are present or neither is, and both cases are wrong: a line describes
    // one button or one axis.
    if (button == line.contains("axis")) {
        throw LineError("a pad line has \"button\" and \"down\", or \"axis\" and \"value\"");
    }
    if (button) {
        // OnlyKeys above let through the keys of both forms, so a key that belongs to the other
        // form has to be caught here and in the axis branch.
        if (line.contains("value")) throw LineError("\"value\" goes with \"axis\", not \"button\"");
        const std::string name = NonEmptyString(line, "button");
        const auto known = InputKeys::PadFromName(name);
        if (!known) {
            std::string list;
            // The list is built from the name table, so a button added there shows up in the
            // message by itself.
            for (size_t i = 0; i < static_cast<size_t>(GamepadButton::Count); ++i) {
                list += (list.empty() ? "" : ", ") +
                        std::string(InputKeys::PadName(static_cast<GamepadButton>(i)));
            }
            throw LineError("unknown pad button " + Quoted(name) + "; it must be one of " + list);
        }
        return ScriptPadButton{*known, Down(line)};
    }
    if (line.contains("down")) throw LineError("\"down\" goes with \"button\", not \"axis\"");
    const std::string name = NonEmptyString(line, "axis");
    const auto axis = std::find_if(PadAxisNames.begin(), PadAxisNames.end(),
                                   [&](const char* a) { return InputKeys::SameName(a, name); });
    if (axis == PadAxisNames.end()) {
        throw LineError("unknown pad axis " + Quoted(name) + "; it must be leftx or lefty");
    }
    const auto value = line.find("value");
    if (value == line.end()) throw LineError("\"value\" is missing");
    // Written as "not within" rather than "greater than" so that a NaN, which fails every
    // comparison, would be refused as well. Exactly -1 and 1 are accepted.
    if (!value->is_number() || !(std::fabs(value->get<double>()) <= 1.0)) {
        throw LineError("\"value\" must be a number from -1 to 1");
    }
    return ScriptPadAxis{static_cast<GamepadAxis>(axis - PadAxisNames.begin()),
                         value->get<double>()};
}

// Picks the parser by the exact, case-sensitive action name. Each branch checks its own keys, and
// "touch" alone uses the finger and the line number.
ScriptAction ParseAction(const std::string& action, const json& line, Finger& finger,
                         int lineNumber) {
    if (action == "touch") return ParseTouch(line, finger, lineNumber);
    if (action == "press") {
        OnlyKeys(line, action, {"button"});
        return ScriptPress{NonEmptyString(line, "button")};
    }
    if (action == "type") {
        OnlyKeys(line, action, {"field", "text"});
        // The field must be named, but the text may be empty, so it is read by hand below instead
        // of with NonEmptyString.
        ScriptType type{NonEmptyString(line, "field"), {}};
        const auto text = line.find("text");
        if (text == line.end()) throw LineError("\"text\" is missing");
        if (!text->is_string()) throw LineError("\"text\" must be a string");
        type.text = text->get<std::string>();
        return type;
    }
    if (action == "app-pause") {
        OnlyKeys(line, action, {});
        return ScriptAppPause{};
    }
    if (action == "key") return ParseKey(line);
    if (action == "pad") return ParsePad(line);
    if (action == "set") {
        OnlyKeys(line, action, {"field", "value"});
        const std::string field = NonEmptyString(line, "field");
        // Splits at the first dot: "Door.speed" gives class "Door" and field "speed".
        // "Door.lock.speed" leaves "lock.speed", whose dot is no identifier character, so deeper
        // paths are refused, as are "Door." and ".speed" for their empty half.
        const size_t dot = field.find('.');
        if (dot == std::string::npos || !IsIdentifier(field.substr(0, dot)) ||
            !IsIdentifier(field.substr(dot + 1))) {
            throw LineError("\"field\" must name a field as \"Class.field\", not " + Quoted(field));
        }
        const auto value = line.find("value");
        if (value == line.end()) throw LineError("\"value\" is missing");
        // The value is kept as JSON of whatever type the line has, null included; nothing here
        // compares it with the field.
        return ScriptSet{field.substr(0, dot), field.substr(dot + 1), *value};
    }
    // These two keep the whole line as their config, "t" and "do" included, with no check of its
    // keys. Script::Line relies on that to write the settings back.
    if (action == "ads") return ScriptAds{line};
    if (action == "games") return ScriptGames{line};
    if (action == "dump") {
        OnlyKeys(line, action, {});
        return ScriptDump{};
    }
    if (action == "quit") {
        OnlyKeys(line, action, {});
        return ScriptQuit{};
    }
    throw LineError("unknown \"do\" " + Quoted(action) + "; it must be one of " + ActionList);
}

std::string_view Trim(std::string_view s) {
    // Dropping '\r' lets files with Windows line ends parse the same way.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Gives the whole script or an error, not the commands before a bad line. Empty text, or text of
// blank and comment lines, gives a script with no commands. The source is used just to label
// errors.
Result<Script> Script::Parse(std::string_view text, std::string_view source) {
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    // A byte order mark would otherwise be the start of the first line and spoil its JSON. On a
    // shorter text substr returns what there is, so no length test is needed.
    if (text.substr(0, Bom.size()) == Bom) text.remove_prefix(Bom.size());

    Script script;
    Finger finger;
    double lastT = 0.0;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the one in a text editor.
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view raw = Trim(text.substr(0, end));
        // The last line may lack a newline. It needs its own case because npos + 1 wraps to 0:
        // nothing would be removed and the loop would not end. Moving the view on leaves raw
        // valid, since the characters stay where they are.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A comment has to fill its own line; "//" after an object stays in the text given to the
        // JSON parser.
        if (raw.empty() || raw.starts_with("//")) continue;
        try {
            Result<json> parsed = JsonText::Parse(raw);
            if (!parsed) {
                // One line is parsed at a time: its place is the column alone.
                const std::string& place = parsed.error().place;
                // A place of "1:17" would give "17". If there is no colon, npos + 1 wraps to 0 and
                // the whole place is shown.
                throw LineError("not valid JSON at column " + place.substr(place.find(':') + 1) +
                                ": " + parsed.error().reason);
            }
            const json line = std::move(*parsed);
            if (!line.is_object()) throw LineError("a line must be a JSON object");

            const auto t = line.find("t");
            if (t == line.end()) throw LineError("\"t\" is missing");
            if (!t->is_number()) throw LineError("\"t\" must be a number of seconds");
            const double seconds = t->get<double>();
            if (!(seconds >= 0.0)) throw LineError("\"t\" must be 0 or more");
            // Equal times are fine and keep their order in the file: after 1.5 another 1.5 passes,
            // while 1.4 is refused.
            if (seconds < lastT) {
                throw LineError("\"t\" is " + json(seconds).dump() + ", before the " +
                                json(lastT).dump() + " of an earlier line; lines go in time order");
            }

            const auto action = line.find("do");
            if (action == line.end()) throw LineError("\"do\" is missing");
            if (!action->is_string()) throw LineError("\"do\" must be a string");

            ScriptCommand command;
            command.t = seconds;
            command.line = lineNumber;
            command.action = ParseAction(action->get<std::string>(), line, finger, lineNumber);
            script.commands_.push_back(std::move(command));
            lastT = seconds;
        } catch (const LineError& e) {
            // Returning from here drops the commands gathered so far.
            return Error{std::string(source), std::to_string(lineNumber), e.what()};
        }
    }
    return script;
}

Result<Script> Script::Load(const std::filesystem::path& path) {
    const Result<std::string> text = Files::ReadText(path);
    if (!text) {
        // There is no line to point at when reading fails, so the place is left empty.
        return Error{path.string(), "", "the script cannot be read (" + text.error().reason + ")"};
    }
    return Parse(*text, path.string());
}

const char* Script::PhaseName(TouchPhase phase) {
    // There is no range check, so the phase must be one of the five named ones.
    return PhaseNames[static_cast<size_t>(phase)];
}

// Empty for F11, which ParseKey accepts although it is no game key, so callers must be ready for
// no result.
std::optional<InputKey> Script::GameKey(const ScriptKey& key) {
    return InputKeys::KeyFromName(key.key);
}

const char* Script::ActionName(const ScriptAction& action) {
    // One overload per kind of action: std::visit does not compile if a kind in the variant has
    // none, so a new action cannot be forgotten here. The two pad kinds share "pad" because they
    // are two forms of one script action.
    struct Names {
        const char* operator()(const ScriptTouch&) const { return "touch"; }
        const char* operator()(const ScriptPress&) const { return "press"; }
        const char* operator()(const ScriptType&) const { return "type"; }
        const char* operator()(const ScriptAppPause&) const { return "app-pause"; }
        const char* operator()(const ScriptKey&) const { return "key"; }
        const char* operator()(const ScriptPadButton&) const { return "pad"; }
        const char* operator()(const ScriptPadAxis&) const { return "pad"; }
        const char* operator()(const ScriptSet&) const { return "set"; }
        const char* operator()(const ScriptAds&) const { return "ads"; }
        const char* operator()(const ScriptGames&) const { return "games"; }
        const char* operator()(const ScriptDump&) const { return "dump"; }
        const char* operator()(const ScriptQuit&) const { return "quit"; }
    };
    return std::visit(Names{}, action);
}

// Writes the keys that ParseAction reads, so a change to an action's keys must be made in both.
// The JSON object sorts its keys, so a touch comes out as "do", "phase", "t", "world" whatever the
// order of the assignments.
std::string Script::Line(const ScriptCommand& command) {
    json line = json::object();
    if (const auto* ads = std::get_if<ScriptAds>(&command.action)) {
        // The config is the base that the line is built on; one that is not an object is left out,
        // since keys could not be added to it.
        if (ads->config.is_object()) line = ads->config;
    } else if (const auto* games = std::get_if<ScriptGames>(&command.action)) {
        if (games->config.is_object()) line = games->config;
    }
    // Set after the config is copied, so the command's own time and name win: a config still
    // holding "t" 3 in a command at 5 is written with 5.
    line["t"] = command.t;
    line["do"] = ActionName(command.action);
    if (const auto* touch = std::get_if<ScriptTouch>(&command.action)) {
        line["phase"] = PhaseName(touch->phase);
        // The braces make a JSON array of two numbers, the [x, y] form that ParseTouch expects.
        line[touch->space == ScriptSpace::World ? "world" : "screen"] = {touch->x, touch->y};
    } else if (const auto* press = std::get_if<ScriptPress>(&command.action)) {
        line["button"] = press->button;
    } else if (const auto* type = std::get_if<ScriptType>(&command.action)) {
        line["field"] = type->field;
        line["text"] = type->text;
    } else if (const auto* key = std::get_if<ScriptKey>(&command.action)) {
        line["key"] = key->key;
        line["down"] = key->down;
    } else if (const auto* button = std::get_if<ScriptPadButton>(&command.action)) {
        line["button"] = std::string(InputKeys::PadName(button->button));
        line["down"] = button->down;
    } else if (const auto* axis = std::get_if<ScriptPadAxis>(&command.action)) {
        line["axis"] = PadAxisNames[static_cast<size_t>(axis->axis)];
        line["value"] = axis->value;
    } else if (const auto* set = std::get_if<ScriptSet>(&command.action)) {
        // Joins again what ParseAction split at the dot.
        line["field"] = set->className + "." + set->fieldName;
        line["value"] = set->value;
    }
    // Text built in code may hold broken UTF-8; it is replaced rather than thrown over.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace engine
