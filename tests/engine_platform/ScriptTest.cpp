/*
 * Checks the reader and writer of timed input scripts, which hold one JSON object per line. Load
 * reads a file and Parse a string; both give either a Script, whose Commands pair a time and a
 * source line with one of several action types, or an error naming the source and the reason. The
 * tests go from a fixture that holds every kind of action, through writing it out and reading it
 * back, to rejected lines and tolerated oddities. They share nothing but the fixture's path, so
 * they can run in any order.
 */
#include "engine/platform/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Script;
using engine::ScriptCommand;
using engine::ScriptSpace;
using engine::ScriptTouch;
using engine::TouchPhase;

namespace {

// Two tests read this fixture. The first one refers to its commands by index and line number, so
// inserting or moving a line there means changing those numbers too.
const std::string Tour = std::string(CHROMA_FIXTURES_DIR) + "/script/tour.jsonl";

TEST(Script, LoadsEveryKindOfLineWithTimesAndLineNumbers) {
    const auto script = Script::Load(Tour);
    // ASSERT ends the test here on failure, before the result is dereferenced. The streamed
    // message is evaluated only when the check fails, which is when there is an error to ask for.
    ASSERT_TRUE(script) << script.error().Message();
    const std::vector<ScriptCommand>& commands = script->Commands();
    // The indices used below go up to 14, so a wrong count has to stop the test before they are
    // reached.
    ASSERT_EQ(commands.size(), 19u);

    std::vector<std::string> names;
    for (const ScriptCommand& c : commands)
        names.push_back(Script::ActionName(c.action));
    // Comparing the whole list of names checks the order as well as the kinds, and so confirms
    // which action type each std::get below may ask for. A wrong type would throw.
    EXPECT_EQ(names,
              (std::vector<std::string>{"games", "ads", "set", "type", "press", "press", "touch",
                                        "touch", "touch", "touch", "key", "key", "pad", "pad",
                                        "pad", "pad", "app-pause", "dump", "quit"}));

    // Comments and blank lines are skipped but still counted.
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_EQ(commands[3].line, 6);
    EXPECT_DOUBLE_EQ(commands[4].t, 5.2);

    const auto& games = std::get<engine::ScriptGames>(commands[0].action);
    EXPECT_EQ(games.config.at("scores").at(0).at("value"), 5000);
    const auto& set = std::get<engine::ScriptSet>(commands[2].action);
    // The script gives class and field as one dotted name, and the parser splits it at the dot.
    EXPECT_EQ(set.className, "GameSaveLoad");
    EXPECT_EQ(set.fieldName, "Gem");
    EXPECT_EQ(set.value, 250);
    // The name holds a character outside ASCII, so this also shows that UTF-8 text comes through
    // unchanged.
    EXPECT_EQ(std::get<engine::ScriptType>(commands[3].action).text, "Zoë the Ace");
    EXPECT_EQ(std::get<engine::ScriptPress>(commands[5].action).button, "PlayGame");
    // World and screen positions share one type and differ in the space tag. The numbers are kept
    // as written, with no conversion from one space to the other.
    EXPECT_EQ(std::get<ScriptTouch>(commands[7].action),
              (ScriptTouch{TouchPhase::Moved, ScriptSpace::World, -2.5, 1.75}));
    EXPECT_EQ(std::get<ScriptTouch>(commands[9].action),
              (ScriptTouch{TouchPhase::Ended, ScriptSpace::Screen, 960, 540}));
    // Key and pad names are SDL's, read in any case.
    const auto& key = std::get<engine::ScriptKey>(commands[10].action);
    EXPECT_EQ(key, (engine::ScriptKey{"Right", true}));
    // GameKey turns the SDL name into the game's own key. "return" in lower case still gives
    // Enter, while F11 has no game key and gives nullopt instead of an error.
    EXPECT_EQ(Script::GameKey(key), engine::InputKey::Right);
    EXPECT_EQ(Script::GameKey({"return", true}), engine::InputKey::Enter);
    EXPECT_EQ(Script::GameKey({"F11", true}), std::nullopt);
    EXPECT_EQ(std::get<engine::ScriptPadButton>(commands[13].action),
              (engine::ScriptPadButton{engine::GamepadButton::A, false}));
    EXPECT_EQ(std::get<engine::ScriptPadAxis>(commands[14].action),
              (engine::ScriptPadAxis{engine::GamepadAxis::LeftY, -0.8}));
}

// Guards the pair Line and Parse: whatever Line writes for any action in the tour, Parse must read
// back as an equal command.
TEST(Script, WrittenLinesParseBackToTheSameCommands) {
    const auto script = Script::Load(Tour);
    ASSERT_TRUE(script);
    std::string text;
    for (const ScriptCommand& c : script->Commands())
        text += Script::Line(c) + "\n";
    const auto again = Script::Parse(text, "written");
    ASSERT_TRUE(again) << again.error().Message() << "\n" << text;
    ASSERT_EQ(again->Commands().size(), script->Commands().size());
    for (size_t i = 0; i < script->Commands().size(); ++i) {
        ScriptCommand expected = script->Commands()[i];
        expected.line = static_cast<int>(i) + 1;
        EXPECT_EQ(again->Commands()[i], expected) << Script::Line(expected);
    }
}

struct BadLine {
    // The whole script, which may run over several lines when the fault depends on an earlier one.
    std::string text;
    // Only the start of the expected message, so long lists of permitted names can be left off.
    std::string error;
};

TEST(Script, BadLinesNameTheirLineAndReason) {
    // Used twice in a row below, to show that the parser remembers across lines that the finger is
    // down and where it went down.
    const std::string began = R"({"t":0,"do":"touch","phase":"began","world":[0,0]})";
    // Columns count from 1. In the 1e999 case the number's last digit is at column 10. In the
    // nesting case 40 characters precede the brackets and the object itself is level 1, so the
    // 128th bracket, at column 168, opens level 129 and breaks the limit of 128.
    const std::vector<BadLine> cases = {
        {"{\"t\":0,\"do\":\"dump\"", "x.jsonl:1: not valid JSON"},
        {"{\"t\":1e999,\"do\":\"dump\"}",
         "x.jsonl:1: not valid JSON at column 10: number overflow"},
        {"{\"t\":0,\"do\":\"set\",\"field\":\"A.b\",\"value\":" + std::string(30000, '[') +
             std::string(30000, ']') + "}",
         "x.jsonl:1: not valid JSON at column 168: nested deeper than 128 levels"},
        {"{\"t\":0,\"do\":\"touch\",\"phase\":\"began\",\"world\":[1e300,0]}",
         "x.jsonl:1: \"world\" must be an array of two numbers from -1e9 to 1e9"},
        {"{\"t\":0,\"do\":\"type\",\"field\":\"F\",\"text\":\"\xff\"}",
         "x.jsonl:1: not valid JSON"},
        {"[1,2]", "x.jsonl:1: a line must be a JSON object"},
        {"\n\n{\"do\":\"dump\"}", "x.jsonl:3: \"t\" is missing"},
        {"{\"t\":\"1\",\"do\":\"dump\"}", "x.jsonl:1: \"t\" must be a number"},
        {"{\"t\":true,\"do\":\"dump\"}", "x.jsonl:1: \"t\" must be a number"},
        {"{\"t\":-0.5,\"do\":\"dump\"}", "x.jsonl:1: \"t\" must be 0 or more"},
        {"{\"t\":2,\"do\":\"dump\"}\n// later\n{\"t\":1,\"do\":\"quit\"}",
         "x.jsonl:3: \"t\" is 1.0, before the 2.0 of an earlier line"},
        {"{\"t\":0}", "x.jsonl:1: \"do\" is missing"},
        {"{\"t\":0,\"do\":3}", "x.jsonl:1: \"do\" must be a string"},
        {"{\"t\":0,\"do\":\"jump\"}", "x.jsonl:1: unknown \"do\" \"jump\"; it must be one of"},
        {"{\"t\":0,\"do\":\"dump\",\"every\":1}", "x.jsonl:1: unknown key \"every\" for \"dump\""},
        {"{\"t\":0,\"do\":\"touch\",\"phase\":\"pressed\",\"world\":[0,0]}",
         "x.jsonl:1: \"phase\" must be one of began, moved, stationary, ended, cancelled"},
        {"{\"t\":0,\"do\":\"touch\",\"world\":[0,0]}", "x.jsonl:1: \"phase\" must be one of"},
        {"{\"t\":0,\"do\":\"touch\",\"phase\":\"began\"}",
         "x.jsonl:1: a touch needs \"world\":[x,y] or \"screen\":[px,py]"},
        {"{\"t\":0,\"do\":\"touch\",\"phase\":\"began\",\"world\":[0,0],\"screen\":[0,0]}",
         "x.jsonl:1: a touch has \"world\" or \"screen\", not both"},
        {"{\"t\":0,\"do\":\"touch\",\"phase\":\"began\",\"world\":[1,2,3]}",
         "x.jsonl:1: \"world\" must be an array of two numbers"},
        {"{\"t\":0,\"do\":\"touch\",\"phase\":\"began\",\"screen\":[1,\"2\"]}",
         "x.jsonl:1: \"screen\" must be an array of two numbers"},
        {"{\"t\":0,\"do\":\"touch\",\"phase\":\"moved\",\"world\":[0,0]}",
         "x.jsonl:1: \"moved\" with no finger down"},
        {began + "\n" + began,
         "x.jsonl:2: \"began\" while the finger is already down since line 1"},
        {"{\"t\":0,\"do\":\"press\"}", "x.jsonl:1: \"button\" is missing"},
        {"{\"t\":0,\"do\":\"press\",\"button\":\"\"}",
         "x.jsonl:1: \"button\" must be a non-empty string"},
        {"{\"t\":0,\"do\":\"type\",\"field\":\"Name\"}", "x.jsonl:1: \"text\" is missing"},
        {"{\"t\":0,\"do\":\"type\",\"field\":\"Name\",\"text\":5}",
         "x.jsonl:1: \"text\" must be a string"},
        {"{\"t\":0,\"do\":\"set\",\"field\":\"gems\",\"value\":1}",
         "x.jsonl:1: \"field\" must name a field as \"Class.field\""},
        {"{\"t\":0,\"do\":\"set\",\"field\":\"A.b.c\",\"value\":1}",
         "x.jsonl:1: \"field\" must name a field as \"Class.field\""},
        {"{\"t\":0,\"do\":\"set\",\"field\":\"Score.Shield\"}", "x.jsonl:1: \"value\" is missing"},
        {"{\"t\":0,\"do\":\"app-pause\",\"paused\":true}",
         "x.jsonl:1: unknown key \"paused\" for \"app-pause\""},
        {R"({"t":0,"do":"key","key":"F5","down":true})",
         "x.jsonl:1: unknown key \"F5\"; it must be an SDL key name such as Left, W, 7,"},
        {R"({"t":0,"do":"key","key":"Up"})", "x.jsonl:1: \"down\" is missing"},
        {R"({"t":0,"do":"key","key":"Up","down":1})", "x.jsonl:1: \"down\" must be true or false"},
        {R"({"t":0,"do":"pad","button":"guide","down":true})",
         "x.jsonl:1: unknown pad button \"guide\"; it must be one of a, b,"},
        {R"({"t":0,"do":"pad","axis":"rightx","value":0})", "x.jsonl:1: unknown pad axis"},
        {R"({"t":0,"do":"pad","axis":"leftx","value":1.5})",
         "x.jsonl:1: \"value\" must be a number from -1 to 1"},
        {R"({"t":0,"do":"pad","axis":"leftx"})", "x.jsonl:1: \"value\" is missing"},
        {R"({"t":0,"do":"pad","button":"a","axis":"leftx","down":true})",
         "x.jsonl:1: a pad line has \"button\" and \"down\", or \"axis\" and \"value\""},
        {R"({"t":0,"do":"pad","axis":"leftx","value":0,"down":true})",
         "x.jsonl:1: \"down\" goes with \"button\""},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text);
        // The second argument is only a name for messages; no file is opened. It becomes the
        // prefix before the line number.
        const auto script = Script::Parse(c.text, "x.jsonl");
        ASSERT_FALSE(script);
        const std::string error = script.error().Message();
        // rfind with position 0 can match only at the very start, so this is a "starts with" test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(Script, AcceptsTheLooseEndsOfHandWrittenFiles) {
    // A byte-order mark, Windows line ends, indented comments, no final newline, equal times,
    // a null value and a touch that cancels.
    const std::string text = "\xEF\xBB\xBF{\"t\":0,\"do\":\"dump\"}\r\n"
                             "   // comment\r\n"
                             "\t\r\n"
                             "{\"t\":0,\"do\":\"set\",\"field\":\"Score._x1\",\"value\":null}\r\n"
                             "{\"t\":0,\"do\":\"touch\",\"phase\":\"began\",\"screen\":[1,2]}\n"
                             "{\"t\":3,\"do\":\"touch\",\"phase\":\"cancelled\",\"screen\":[1,2]}\n"
                             "{\"t\":3,\"do\":\"touch\",\"phase\":\"began\",\"screen\":[1,2]}";
    const auto script = Script::Parse(text, "loose");
    ASSERT_TRUE(script) << script.error().Message();
    // Of the seven lines, the comment and the one holding just a tab give no command, which leaves
    // five.
    ASSERT_EQ(script->Commands().size(), 5u);
    EXPECT_EQ(script->Commands()[1].line, 4);
    // An explicit null is a value, unlike a missing "value" key, which the bad lines above show to
    // be an error.
    EXPECT_TRUE(std::get<engine::ScriptSet>(script->Commands()[1].action).value.is_null());
    EXPECT_EQ(script->Commands()[4].line, 7);

    // A script without commands is valid.
    EXPECT_TRUE(Script::Parse("", "empty"));
}

TEST(Script, AMissingFileIsAnError) {
    const auto script = Script::Load(std::string(CHROMA_FIXTURES_DIR) + "/script/none.jsonl");
    ASSERT_FALSE(script);
    // The reason leaves out the file, which Message puts in front of it.
    EXPECT_EQ(script.error().reason, "the script cannot be read (no such file)");
    EXPECT_NE(script.error().Message().find("none.jsonl: the script cannot be read"),
              std::string::npos)
        << script.error().Message();
}

} // namespace
