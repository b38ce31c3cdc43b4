// The controls screen of the settings: a slot captures the next key or pad button, a key that
// another control has is refused with a message, Escape and the timeout cancel, Backspace empties
// the slot, every change is stored and takes effect at once (the focus keys and the tip line
// with it), and Reset puts the defaults back.

#include "tests/support/MenuFixture.h"

#include "engine/core/Label.h"
#include "engine/platform/ControlSettings.h"
#include "engine/platform/Input.h"
#include "menus/ControlWords.h"
#include "menus/ControlsPanel.h"

#include <gtest/gtest.h>

namespace {

using engine::Control;
using engine::Controls;
using engine::GamepadButton;
using engine::InputKey;

// Drives a hand-built panel through raw key and pad events and reads back what the player would
// see. A test opens a slot with Capture, sends input, lets frames of 0.1 s pass, then compares the
// labels, the live controls held by the input and the stored table. The last test needs no world:
// it passes control tables straight to the functions that word the tip line and the two cards.
class ControlsPanelTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        AddSoundManager();
        screen_ = &world().CreateEntity("ControlsScreen");
        capture_ = &world().CreateEntity("ControlsCapture");
        // Starts hidden, so finding it active later shows that a capture opened it.
        capture_->SetActive(false);
        panel_ = world().CreateEntity("ControlsPanel").Add<ControlsPanel>();
        panel_->ControlsScreen = screen_;
        panel_->ControlsCapture = capture_;
        panel_->CaptureText = world().CreateEntity("CaptureText").Add<engine::Label>();
        panel_->ControlsMessage = world().CreateEntity("ControlsMessage").Add<engine::Label>();
        // The name plus " Text" is what Slot() looks up. The tests read only these four slots, and
        // the panel runs here without labels for the others.
        for (const char* slot : {"Fire Key 1", "Fire Key 2", "Fire Pad", "Up Key 2"}) {
            world().CreateEntity(std::string(slot) + " Text").Add<engine::Label>();
        }
        Frame();
        panel_->ControlsOn();
    }

    engine::Input& input() { return world().systems().input(); }
    // Input goes first so that the behaviours see this frame's events in the same frame; both
    // clocks advance by 0.1 s.
    void Frame() {
        input().BeginFrame(0.1);
        world().Frame(0.1f);
    }
    // Press and release both arrive before the frame runs, so the panel has to notice a key that
    // is already up again.
    void Tap(InputKey key) {
        input().Key(key, true);
        input().Key(key, false);
        Frame();
    }
    // Opens the slot's capture: row `row` of the window's list, column 0 and 1 keys, 2 the pad.
    void Capture(int row, int column) {
        // Slots are numbered row by row: the second Fire key is 4 * kSlots + 1. The frame after it
        // lets the capture begin before a test sends its key.
        panel_->CaptureSlot(row * ControlsPanel::kSlots + column);
        Frame();
    }
    std::string Message() const { return panel_->ControlsMessage->text; }
    std::string Slot(const std::string& name) const {
        // Nothing is checked for null, so the name must be one of the slots labelled in SetUp.
        return world_->FindByName(name + " Text")->Get<engine::Label>()->text;
    }

    // Row numbers in the panel's own list, Up first and Fire fifth; they must change if that order
    // does.
    static constexpr int kUp = 0, kFire = 4;
    engine::Entity* screen_ = nullptr;
    engine::Entity* capture_ = nullptr;
    ControlsPanel* panel_ = nullptr;
};

TEST_F(ControlsPanelTest, ACapturedKeyGoesToItsSlotIsStoredAndActsAtOnce) {
    EXPECT_TRUE(screen_->activeSelf());
    EXPECT_EQ(Slot("Fire Key 1"), "Space");
    EXPECT_EQ(Slot("Fire Key 2"), "-");
    Capture(kFire, 1);
    EXPECT_TRUE(capture_->activeSelf());
    // Only the first 20 characters are compared, exactly the length of "Press a key for Fire"; the
    // rest of the text is left open.
    EXPECT_EQ(panel_->CaptureText->text.substr(0, 20), "Press a key for Fire");
    // Held down rather than tapped, so that the check on Fire below meets a key that is still
    // pressed.
    input().Key(InputKey::J, true);
    Frame();
    EXPECT_FALSE(capture_->activeSelf());
    EXPECT_EQ(Message(), "Fire: J.");
    EXPECT_EQ(Slot("Fire Key 2"), "J");
    // The key that was caught does not fire until it is pressed again.
    EXPECT_FALSE(input().ControlHeld(Control::Fire));
    input().Key(InputKey::J, false);
    Tap(InputKey::J);
    EXPECT_TRUE(input().controls().Binds(Control::Fire, InputKey::J));
    input().Key(InputKey::J, true);
    Frame();
    EXPECT_TRUE(input().ControlHeld(Control::Fire));
    input().Key(InputKey::J, false);

    Restart();
    // Load reads the stored table and not the input's live one, so this shows that the change was
    // written.
    EXPECT_TRUE(engine::ControlSettings::Load().Binds(Control::Fire, InputKey::J));
}

TEST_F(ControlsPanelTest, AKeyOnAnotherControlOrReturnIsRefusedWithAMessage) {
    const struct {
        InputKey key;
        const char* message;
    } cases[] = {
        {InputKey::W, "W is already on Fly up: choose another, or change Fly up first."},
        {InputKey::Enter, "Return presses the menus' buttons: choose another."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Capture(kFire, 0);
        Tap(c.key);
        EXPECT_EQ(Message(), c.message);
        EXPECT_FALSE(capture_->activeSelf());
        // A refusal leaves the whole table at its defaults, including the slot that was being
        // captured.
        EXPECT_EQ(input().controls(), Controls{});
    }
    // The pad slot the same way: B is Back's.
    Capture(kFire, 2);
    input().PadButton(GamepadButton::B, true);
    input().PadButton(GamepadButton::B, false);
    Frame();
    EXPECT_EQ(Message(), "Pad B is already on Back: choose another, or change Back first.");
    // Neither refused keys nor the refused pad button wrote anything: the store still has no
    // table.
    EXPECT_FALSE(engine::Settings::HasKey(engine::ControlSettings::kKey));
}

TEST_F(ControlsPanelTest, EscapeAndTheTimeoutCancelBackspaceEmptiesAndResetRestores) {
    Capture(kFire, 0);
    Tap(InputKey::Escape);
    EXPECT_FALSE(capture_->activeSelf());
    EXPECT_EQ(Message(), "Nothing changed.");
    // Escape was the capture's: it did not go back as well.
    EXPECT_FALSE(input().ControlPressed(Control::Back));

    Capture(kFire, 0);
    // Capture has already run one frame, so 50 have passed when this loop ends and the capture is
    // still open; the next one closes it.
    for (int i = 0; i < 49; ++i)
        Frame();
    EXPECT_TRUE(capture_->activeSelf());
    Frame();
    EXPECT_FALSE(capture_->activeSelf());
    EXPECT_EQ(Message(), "No key came: nothing changed.");

    // The pad slot waits for a pad button; a key other than Escape or Backspace says so.
    Capture(kFire, 2);
    // A key for a pad slot only changes the message. The capture stays open, so the X button sent
    // next still lands in the slot.
    Tap(InputKey::K);
    EXPECT_TRUE(capture_->activeSelf());
    EXPECT_EQ(Message(), "That is a key: press a button on the pad for Fire.");
    input().PadButton(GamepadButton::X, true);
    Frame();
    EXPECT_EQ(Slot("Fire Pad"), "X");
    input().PadButton(GamepadButton::X, false);

    // Up's second key is W by default, so Backspace has something to remove.
    Capture(kUp, 1);
    Tap(InputKey::Backspace);
    EXPECT_EQ(Slot("Up Key 2"), "-");
    EXPECT_FALSE(input().controls().Binds(Control::Up, InputKey::W));
    EXPECT_EQ(engine::ControlSettings::Load(), input().controls());

    panel_->ResetControls();
    EXPECT_EQ(input().controls(), Controls{});
    EXPECT_EQ(Slot("Up Key 2"), "W");
    // Reset leaves no stored table at all, rather than a stored copy of the defaults.
    EXPECT_FALSE(engine::Settings::HasKey(engine::ControlSettings::kKey));
}

TEST_F(ControlsPanelTest, ABrokenStoredTableIsNamedWhenTheScreenOpens) {
    // SetUp has already opened the screen once with nothing stored; opening it again has to read
    // the store afresh to find this text.
    engine::Settings::SetText(engine::ControlSettings::kKey, "Space");
    panel_->ControlsOn();
    EXPECT_NE(Message().find("cannot be used"), std::string::npos) << Message();
}

// The first half pins the wording for the default table, the second shows which parts drop out
// when a control lacks a key or a button.
TEST(ControlWords, TheLinesNameThePlayersOwnKeysAndReadAsBeforeWithTheDefaults) {
    const Controls shipped;
    EXPECT_EQ(ControlWords::TipLine(shipped),
              "Arrows, WASD or a pad's stick fly the ship and fire; Space or A fires in place.");
    EXPECT_EQ(ControlWords::KeyboardCard(shipped),
              "Arrows or WASD fly and fire, Space\nfires in place, L levels up.");
    EXPECT_EQ(ControlWords::PadCard(shipped),
              "The stick or d-pad flies and fires,\nA fires in place, Y levels up.");

    Controls mine;
    // Up has no pad button while the other three directions keep theirs. One gap is enough for the
    // pad card to leave out the d-pad and say "The stick flies".
    mine[Control::Up] = {{InputKey::I}, {}};
    mine[Control::Left] = {{InputKey::J}, {GamepadButton::DpadLeft}};
    mine[Control::Down] = {{InputKey::K}, {GamepadButton::DpadDown}};
    mine[Control::Right] = {{InputKey::Right}, {GamepadButton::DpadRight}};
    // Fire has two keys and no pad button, so the lines join the keys with "or" and the pad card
    // loses its firing clause.
    mine[Control::Fire] = {{InputKey::Space, InputKey::LeftShift}, {}};
    // The reverse case: with no key, levelling up vanishes from the keyboard card and shows only
    // as RB on the pad card.
    mine[Control::LevelUp] = {{}, {GamepadButton::RightShoulder}};
    EXPECT_EQ(ControlWords::TipLine(mine),
              "I/J/K/Right arrow or a pad's stick fly the ship and fire; Space or Left Shift fires "
              "in place.");
    EXPECT_EQ(ControlWords::KeyboardCard(mine),
              "I/J/K/Right arrow fly and fire, Space or Left Shift\nfires in place.");
    EXPECT_EQ(ControlWords::PadCard(mine), "The stick flies and fires,\nRB levels up.");
}

} // namespace
