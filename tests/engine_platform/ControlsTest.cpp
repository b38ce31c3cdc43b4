// The controls table: remapping refuses a key on two controls, its stored form goes through
// settings.json and back, a broken stored table names what is wrong and gives the defaults
// without touching the other settings, and the input maps keys to controls as feeding calls of
// their own (the replay's), also while a capture keeps a key for the settings screen.

#include "engine/platform/Controls.h"
#include "engine/platform/ControlSettings.h"
#include "engine/platform/Input.h"
#include "engine/platform/Settings.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using namespace engine;
using nlohmann::json;

namespace {

TEST(Controls, RemappingRefusesAKeyThatAnotherControlHas) {
    Controls table;
    // W flies up: Fire may not take it, and the table stays as it was.
    EXPECT_EQ(table.SetKey(Control::Fire, 0, InputKey::W), Control::Up);
    EXPECT_EQ(table.SetPad(Control::Fire, GamepadButton::B), Control::Back);
    // Return is Press's, which is not the player's to remap.
    EXPECT_EQ(table.SetKey(Control::Fire, 1, InputKey::Enter), Control::Press);
    EXPECT_EQ(table.SetKey(Control::Press, 0, InputKey::J), Control::Press);
    EXPECT_EQ(table, Controls{});

    EXPECT_EQ(table.SetKey(Control::Fire, 1, InputKey::J), std::nullopt);
    EXPECT_EQ(table.SetKey(Control::Fire, 0, InputKey::J), std::nullopt); // already Fire's
    EXPECT_EQ(table[Control::Fire].keys, (std::vector{InputKey::Space, InputKey::J}));
    table.ClearKey(Control::Up, 1);
    EXPECT_EQ(table.SetKey(Control::Fire, 0, InputKey::W), std::nullopt);
    EXPECT_EQ(table[Control::Fire].keys, (std::vector{InputKey::W, InputKey::J}));
    EXPECT_EQ(table.SetPad(Control::Fire, GamepadButton::X), std::nullopt);
    EXPECT_EQ(table[Control::Fire].pads, std::vector{GamepadButton::X});
    EXPECT_EQ(table.Owner(GamepadButton::A), std::nullopt);
}

TEST(Controls, TheStoredFormReadsBackAndRowsLeftOutKeepTheirDefaults) {
    Controls table;
    table.ClearKey(Control::Up, 1);
    ASSERT_EQ(table.SetKey(Control::Fire, 1, InputKey::W), std::nullopt);
    ASSERT_EQ(table.SetPad(Control::Pause, GamepadButton::Back), std::nullopt);
    const json stored = table.ToJson();
    EXPECT_EQ(stored["Fire"], json::parse(R"({"keys": ["Space", "W"], "pad": ["a"]})"));
    EXPECT_FALSE(stored.contains("Press"));
    const Result<Controls> back = Controls::FromJson(json::parse(stored.dump()));
    ASSERT_TRUE(back) << back.error().Message();
    EXPECT_EQ(*back, table);

    // Names read in any case; a table that names one row changes that row only.
    const Result<Controls> one =
        Controls::FromJson(json::parse(R"({"LevelUp": {"keys": ["left shift"], "pad": []}})"));
    ASSERT_TRUE(one) << one.error().Message();
    EXPECT_EQ((*one)[Control::LevelUp], (ControlBinding{{InputKey::LeftShift}, {}}));
    EXPECT_EQ((*one)[Control::Fire], Controls{}[Control::Fire]);
}

TEST(Controls, ABrokenStoredTableNamesWhatIsWrong) {
    const struct {
        const char* stored;
        const char* message;
    } cases[] = {
        {R"([1])", "not a JSON object"},
        {R"({"Jump": {"keys": []}})", "\"Jump\": no such control to remap"},
        {R"({"Press": {"keys": ["J"]}})", "\"Press\": no such control to remap"},
        {R"({"Fire": "Space"})", "\"Fire\": not an object of keys and pad"},
        {R"({"Fire": {"key": ["J"]}})", "\"Fire\": unknown key \"key\""},
        {R"({"Fire": {"keys": "J"}})", "\"Fire\": \"keys\" is not a list of names"},
        {R"({"Fire": {"keys": ["J", "K", "M"]}})", "\"Fire\": more than 2 keys"},
        {R"({"Fire": {"keys": ["Spcae"]}})", "\"Fire\": unknown key \"Spcae\""},
        {R"({"Fire": {"keys": [7]}})", "\"Fire\": unknown key \"7\""},
        {R"({"Fire": {"pad": ["z"]}})", "\"Fire\": unknown pad button \"z\""},
        // W stays on Up, which the table leaves at its defaults.
        {R"({"Fire": {"keys": ["W"]}})", "\"Fire\": the key \"W\" is also on \"Up\""},
        {R"({"Fire": {"pad": ["b"]}, "Back": {"pad": ["b"]}})",
         "the pad button \"b\" is also on \"Fire\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const Result<Controls> table = Controls::FromJson(json::parse(c.stored));
        ASSERT_FALSE(table);
        EXPECT_NE(table.error().Message().find(c.message), std::string::npos)
            << table.error().Message();
    }
}

class ControlSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::SetConfigDirectory(folder_.Path());
        Settings::Reload();
    }
    void TearDown() override { Files::SetConfigDirectory({}); }
    void WriteSettings(const std::string& text) {
        std::ofstream(folder_.Path() / "settings.json", std::ios::binary) << text;
        Settings::Reload();
    }

    testsupport::TempFolder folder_;
};

TEST_F(ControlSettingsTest, TheChosenControlsSurviveARestartBesideTheOtherSettings) {
    WriteSettings(R"({"Mute": 100, "TextSize": "large"})");
    std::string problem = "stale";
    EXPECT_EQ(ControlSettings::Load(&problem), Controls{}); // a file from before remapping
    EXPECT_EQ(problem, "");

    Controls table;
    ASSERT_EQ(table.SetKey(Control::Fire, 1, InputKey::J), std::nullopt);
    ASSERT_TRUE(ControlSettings::Store(table));
    Settings::Reload();
    EXPECT_EQ(ControlSettings::Load(), table);
    EXPECT_EQ(Settings::GetInt("Mute"), 100);
    EXPECT_EQ(Settings::GetText("TextSize"), "large");

    ASSERT_TRUE(ControlSettings::Reset());
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey(ControlSettings::kKey));
    EXPECT_EQ(ControlSettings::Load(), Controls{});
}

TEST_F(ControlSettingsTest, ABrokenStoredTableGivesTheDefaultsAndKeepsTheOtherSettings) {
    for (const char* entry : {R"("Space")", "12", R"({"Fire": {"keys": ["W"]}})"}) {
        SCOPED_TRACE(entry);
        WriteSettings(
            std::string(R"({"Mute": 100, "ColourPalette": "colour-blind", "Controls": )") + entry +
            "}");
        std::string problem;
        EXPECT_EQ(ControlSettings::Load(&problem), Controls{});
        EXPECT_NE(problem.find("cannot be used"), std::string::npos) << problem;
        EXPECT_NE(problem.find("default controls"), std::string::npos) << problem;
        EXPECT_EQ(Settings::GetInt("Mute"), 100);
        EXPECT_EQ(Settings::GetText("ColourPalette"), "colour-blind");
    }
    // The next change writes over it, and everything else stays.
    Controls table;
    ASSERT_EQ(table.SetKey(Control::Fire, 1, InputKey::J), std::nullopt);
    ASSERT_TRUE(ControlSettings::Store(table));
    Settings::Reload();
    EXPECT_EQ(ControlSettings::Load(), table);
    EXPECT_EQ(Settings::GetInt("Mute"), 100);
}

// Every feeding call the input hears, as a replay keeps them.
struct Heard {
    std::vector<InputFeed> feeds;
    std::vector<std::pair<Control, bool>> Controls() const {
        std::vector<std::pair<Control, bool>> out;
        for (const InputFeed& f : feeds) {
            if (f.kind == InputFeedKind::ControlKey || f.kind == InputFeedKind::ControlPad)
                out.emplace_back(static_cast<Control>(f.id), f.flag != 0);
        }
        return out;
    }
};

TEST(InputMapping, KeysMapToTheirControlsAsCallsOfTheirOwnThatAReplayPlaysWithoutTheKeys) {
    Heard heard;
    Input recording;
    recording.SetTap([&heard](const InputFeed& feed) { heard.feeds.push_back(feed); });
    engine::Controls table;
    ASSERT_EQ(table.SetKey(Control::Fire, 1, InputKey::J), std::nullopt);
    recording.SetControls(table);
    recording.Key(InputKey::J, true);
    recording.BeginFrame(0.1);
    EXPECT_TRUE(recording.ControlPressed(Control::Fire));
    recording.Key(InputKey::J, false);
    recording.PadButton(GamepadButton::Start, true);
    recording.BeginFrame(0.1);
    EXPECT_EQ(heard.Controls(),
              (std::vector<std::pair<Control, bool>>{
                  {Control::Fire, true}, {Control::Fire, false}, {Control::Pause, true}}));
    EXPECT_EQ(heard.feeds.front().kind, InputFeedKind::Key); // the key first, then its control

    // Played back with the default table and mapping off: J does nothing by itself, the
    // recorded controls do it all, and the ship's finger goes down and up alike.
    Input playing;
    playing.SetKeyMapping(false);
    std::vector<TouchPhase> phases;
    for (size_t i = 0; i < heard.feeds.size(); ++i) {
        playing.Feed(heard.feeds[i]);
        if (i == 0) {
            playing.BeginFrame(0.1);
            EXPECT_FALSE(playing.ControlHeld(Control::Fire)) << "the key alone";
        }
    }
    playing.BeginFrame(0.1);
    EXPECT_TRUE(playing.ControlHeld(Control::Pause));
    EXPECT_FALSE(playing.ControlHeld(Control::Fire));

    // A new table counts the keys held now.
    Input input;
    input.Key(InputKey::J, true);
    input.BeginFrame(0.1);
    EXPECT_FALSE(input.ControlHeld(Control::Fire));
    input.SetControls(table);
    input.BeginFrame(0.1);
    EXPECT_TRUE(input.ControlPressed(Control::Fire));
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Began);
}

TEST(InputMapping, ACaptureKeepsTheFirstKeyFromItsControlsUntilReleased) {
    Input input;
    input.Key(InputKey::Space, true); // the press that opened the capture
    input.BeginFrame(0.1);
    input.BeginCapture();
    input.Key(InputKey::Down, true);
    input.PadButton(GamepadButton::B, true);
    input.BeginFrame(0.1);
    EXPECT_EQ(input.CapturedKey(), InputKey::Down);
    EXPECT_EQ(input.CapturedPad(), std::nullopt);
    EXPECT_FALSE(input.ControlPressed(Control::Down));
    EXPECT_FALSE(input.ControlPressed(Control::Back));
    EXPECT_TRUE(input.ControlHeld(Control::Fire)); // down before the capture began
    input.EndCapture();
    input.BeginFrame(0.1);
    EXPECT_EQ(input.CapturedKey(), std::nullopt);
    EXPECT_FALSE(input.ControlHeld(Control::Down)); // still held, still kept
    input.Key(InputKey::Down, false);
    input.Key(InputKey::Down, true);
    input.BeginFrame(0.1);
    EXPECT_TRUE(input.ControlPressed(Control::Down));
}

} // namespace
