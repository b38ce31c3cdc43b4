// The sound, hint, colours and text size switches: what a press does, what the stored settings
// keep, and what a restart of the app restores.

#include "tests/support/MenuFixture.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Label.h"
#include "engine/core/UiImage.h"
#include "engine/render/Canvas.h"
#include "menus/ColourPaletteButton.h"
#include "menus/Hints.h"
#include "menus/MuteVolume.h"
#include "menus/TextSizeButton.h"

#include <gtest/gtest.h>

namespace {

using engine::Settings;

// Puts each switch through a press and a restart, then compares three things: the live engine
// state, the key in Settings, and the picture or label on the switch. AddSwitch builds one switch
// in the current world with placeholder content, so a placeholder that is still there proves the
// switch left it alone. A frame has to run after AddSwitch before the restored state can be read.
// After Restart() the tests build the switch again and use only the new one. The palette and the
// text size also come back through static Apply() calls, without a switch in the world.
class SoundSwitchTest : public menutest::MenuTest {
protected:
    // The starting picture is neither pic1 nor pic2, so a test can tell an untouched picture from
    // one the switch has set.
    MuteVolume& AddSwitch() {
        auto& button = world().CreateEntity("Sound");
        auto* picture = button.Add<engine::UiImage>();
        picture->picture = "scene-picture";
        auto* toggle = button.Add<MuteVolume>();
        toggle->image = picture;
        toggle->pic1 = "sound-on";
        toggle->pic2 = "sound-off";
        return *toggle;
    }
    float Master() { return world().systems().audio().MasterVolume(); }
};

TEST_F(SoundSwitchTest, APressTurnsSoundOffAndARestartKeepsItOff) {
    MuteVolume& toggle = AddSwitch();
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(Master(), 1);
    // With no stored key the start leaves sound on and writes nothing; only a press creates the
    // key.
    EXPECT_FALSE(Settings::HasKey("Mute"));
    EXPECT_EQ(toggle.image->picture, "scene-picture");

    toggle.Control();
    EXPECT_FLOAT_EQ(MuteVolume::volume, 1); // the switch waits for its delayed call
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(Master(), 0);
    EXPECT_FLOAT_EQ(MuteVolume::volume, 0);
    // A press to off stores 100 and a press to on stores 200, so neither choice can be confused
    // with the 0 of an absent key.
    EXPECT_EQ(Settings::GetInt("Mute"), 100);
    EXPECT_EQ(toggle.image->picture, "sound-off");

    Restart();
    // Half volume is neither on nor off, so the 0 read below must have been set by the new switch
    // when it started.
    world().systems().audio().SetMasterVolume(0.5f);
    MuteVolume& again = AddSwitch();
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(Master(), 0);
    EXPECT_FLOAT_EQ(MuteVolume::volume, 0);
    EXPECT_EQ(again.image->picture, "sound-off");

    // This press goes to on, which shows that the start restored the switch's own state along with
    // the volume.
    again.Control();
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(Master(), 1);
    EXPECT_FLOAT_EQ(MuteVolume::volume, 1);
    EXPECT_EQ(Settings::GetInt("Mute"), 200);
    EXPECT_EQ(again.image->picture, "sound-on");
}

TEST_F(SoundSwitchTest, StoredSoundOnRestoresItsPicture) {
    Settings::SetInt("Mute", 200);
    // Starting from silence means the volume of 1 can only come from the stored 200.
    world().systems().audio().SetMasterVolume(0);
    MuteVolume& toggle = AddSwitch();
    Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(Master(), 1);
    EXPECT_EQ(toggle.image->picture, "sound-on");
    EXPECT_EQ(Settings::GetInt("Mute"), 200);
}

TEST_F(SoundSwitchTest, AnUnknownStoredValueLeavesSoundOnAndTheKeyAlone) {
    Settings::SetInt("Mute", 7);
    MuteVolume::volume = 0; // left over from another scene
    // The device and the static volume both begin at 0 here, so the switch has to bring both back
    // to 1 by itself.
    world().systems().audio().SetMasterVolume(0);
    MuteVolume& toggle = AddSwitch();
    Frames(3, 0.02f);
    EXPECT_FLOAT_EQ(Master(), 1);
    EXPECT_FLOAT_EQ(MuteVolume::volume, 1);
    EXPECT_EQ(Settings::GetInt("Mute"), 7);
    EXPECT_EQ(toggle.image->picture, "scene-picture");

    // The unknown 7 counted as sound on, so the first press turns sound off and replaces it with
    // 100.
    toggle.Control();
    Frames(1, 0.02f);
    EXPECT_EQ(Settings::GetInt("Mute"), 100);
}

TEST_F(SoundSwitchTest, PressClicksBeforeTheSwitch) {
    AddSoundManager();
    AddSwitch();
    Frames(1, 0.02f);
    // No frame runs after this press: the click is counted at once, while the volume is still 1
    // because the switch itself is delayed.
    world().FindByType<MuteVolume>()->Control();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_FLOAT_EQ(Master(), 1);
}

class HintsSwitchTest : public menutest::MenuTest {
protected:
    Hints& AddSwitch(bool hintsShown) {
        auto& hints = world().CreateEntity("HintsObject");
        hints.SetActive(hintsShown);
        auto& text = world().CreateEntity("HintsText");
        auto* label = text.Add<engine::Label>();
        label->text = "scene text";
        auto* toggle = world().CreateEntity("HintsButton").Add<Hints>();
        toggle->HintsObject = &hints;
        toggle->HintsText = label;
        return *toggle;
    }
};

TEST_F(HintsSwitchTest, FirstPressTurnsHintsOnEvenWhenShownAndTheNextTurnsThemOff) {
    Hints& toggle = AddSwitch(true);
    Frames(1, 0.02f);
    // hint does not follow the object: it is 0 although the object is showing, so the first press
    // moves it to 1 and leaves the object active.
    EXPECT_EQ(toggle.hint, 0);
    EXPECT_EQ(toggle.HintsText->text, "scene text");

    toggle.Control();
    EXPECT_EQ(toggle.hint, 1);
    EXPECT_EQ(Settings::GetInt("HintsOnOff"), 200);
    EXPECT_EQ(toggle.HintsText->text, "Hints on");
    EXPECT_TRUE(toggle.HintsObject->activeSelf());

    toggle.Control();
    EXPECT_EQ(toggle.hint, 0);
    EXPECT_EQ(Settings::GetInt("HintsOnOff"), 100);
    EXPECT_EQ(toggle.HintsText->text, "Hints off");
    EXPECT_FALSE(toggle.HintsObject->activeSelf());
}

TEST_F(HintsSwitchTest, TheSceneStartRestoresTheStoredChoice) {
    struct Case {
        int stored; // 0: no key
        bool shownInScene;
        bool shown;
        int hint;
        const char* text;
    };
    // 100 hides an object the scene shows and 200 shows one it hides. With no key, or with the
    // unknown 5, the object and the label stay as the scene placed them.
    const Case cases[] = {
        {100, true, false, 0, "Hints off"},
        {200, false, true, 1, "Hints on"},
        {0, true, true, 0, "scene text"},
        {5, false, false, 0, "scene text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Without this the 200 of the second row would still be stored in the third, which needs
        // the key to be absent.
        Settings::DeleteAll();
        if (c.stored != 0) {
            Settings::SetInt("HintsOnOff", c.stored);
        }
        Restart();
        Hints& toggle = AddSwitch(c.shownInScene);
        Frames(1, 0.02f);
        EXPECT_EQ(toggle.HintsObject->activeSelf(), c.shown);
        EXPECT_EQ(toggle.hint, c.hint);
        EXPECT_EQ(toggle.HintsText->text, c.text);
        // An absent key reads as 0, so the row without a key shares this check. It also proves
        // that the start does not rewrite the key.
        EXPECT_EQ(Settings::GetInt("HintsOnOff"), c.stored);
    }
}

} // namespace

class PaletteSwitchTest : public menutest::MenuTest {
protected:
    ColourPaletteButton& AddSwitch() {
        auto& text = world().CreateEntity("PaletteText");
        auto* label = text.Add<engine::Label>();
        label->text = "scene text";
        auto* toggle = world().CreateEntity("ColourPalette").Add<ColourPaletteButton>();
        toggle->PaletteText = label;
        return *toggle;
    }
    // The picture variant and the text size are static and outlive the world, so a value left by
    // one test would reach the next one.
    void TearDown() override {
        engine::Canvas::UsePictureVariant("");
        engine::Label::SetTextSize(1);
        MenuTest::TearDown();
    }
};

TEST_F(PaletteSwitchTest, APressSwitchesThePaletteAndARestartKeepsIt) {
    // A pointer, because it is aimed at the newly built switch after the restart.
    ColourPaletteButton* toggle = &AddSwitch();
    Frames(1, 0.02f);
    EXPECT_EQ(engine::Canvas::PictureVariant(), "");
    EXPECT_EQ(toggle->PaletteText->text, "Colours: standard");

    toggle->ColourPalette();
    EXPECT_EQ(Settings::GetText("ColourPalette"), "colour-blind");
    EXPECT_EQ(engine::Canvas::PictureVariant(), ".cb");
    EXPECT_EQ(toggle->PaletteText->text, "Colours: colour-blind friendly");

    // Clearing the variant first means that ".cb" below can only come from the stored word,
    // through Apply().
    engine::Canvas::UsePictureVariant("");
    Restart();
    ColourPaletteButton::Apply(); // as the game's start does
    EXPECT_EQ(engine::Canvas::PictureVariant(), ".cb");
    toggle = &AddSwitch();
    Frames(1, 0.02f);
    EXPECT_EQ(toggle->PaletteText->text, "Colours: colour-blind friendly");
    toggle->ColourPalette();
    EXPECT_EQ(Settings::GetText("ColourPalette"), "standard");
    EXPECT_EQ(engine::Canvas::PictureVariant(), "");
}

TEST_F(PaletteSwitchTest, AnUnknownStoredWordIsTheStandardPalette) {
    // The match is exact: "Colour-Blind" differs from the stored "colour-blind" only in its
    // capitals and is still not accepted.
    for (const char* stored : {"Colour-Blind", "", "deuteranopia"}) {
        SCOPED_TRACE(stored);
        Settings::SetText("ColourPalette", stored);
        Restart();
        EXPECT_EQ(ColourPaletteButton::Stored(), Palette::Standard);
    }
}

TEST_F(PaletteSwitchTest, TheTextSizeSwitchEnlargesEveryLabelAndARestartKeepsIt) {
    auto& text = world().CreateEntity("SizeText");
    auto* label = text.Add<engine::Label>();
    auto* toggle = world().CreateEntity("TextSize").Add<TextSizeButton>();
    toggle->SizeText = label;
    Frames(1, 0.02f);
    EXPECT_EQ(label->text, "Text size: normal");
    EXPECT_FLOAT_EQ(engine::Label::TextSize(), 1);

    toggle->TextSize();
    EXPECT_EQ(Settings::GetText("TextSize"), "large");
    EXPECT_EQ(label->text, "Text size: large");
    EXPECT_FLOAT_EQ(engine::Label::TextSize(), 1.25f);

    engine::Label::SetTextSize(1);
    Restart();
    TextSizeButton::Apply(); // as the game's start does
    EXPECT_FLOAT_EQ(engine::Label::TextSize(), 1.25f);
    // The size is 1.25 at this point, so Apply() has to set 1 for an unknown word; merely ignoring
    // the word would leave the text large.
    Settings::SetText("TextSize", "huge");
    TextSizeButton::Apply();
    EXPECT_FLOAT_EQ(engine::Label::TextSize(), 1) << "an unknown size is normal";
}
