#pragma once
// The Controls window of the main menu's settings: which keys and pad buttons fly up, down,
// left and right, fire, level up, pause and go back, each with two key slots and a pad slot.
// Pressing a slot opens the capture ("Press a key for Fire"): the next key (or pad button, for
// the pad slot) goes there. Escape or kCaptureSeconds without a press cancels it, Backspace
// empties the slot. A key already on another control is refused with a message naming it; so is
// Return, which presses the menus' buttons. Every change is stored at once (ControlSettings) and
// takes effect at once, the menus' focus keys included; Reset puts the defaults back.
//
// The window (`ControlsScreen`) holds one button per slot, named "<control> Key 1", "<control> Key
// 2" and "<control> Pad" by the controls' names (Up, Down, Left, Right, Fire, LevelUp, Pause,
// Back), each with a label child "<slot> Text". `ControlsCapture` is the capture's panel, over
// everything, with its label `CaptureText`; `ControlsMessage` says what the last change did.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/Label.h"
#include "engine/platform/Controls.h"

#include <array>
#include <optional>
#include <string>

class ControlsPanel : public engine::Behaviour {
    CHROMA_COMPONENT(ControlsPanel)
public:
    static constexpr float kCaptureSeconds = 5.0f;
    // The rows in the order the window lists them.
    static constexpr std::array<engine::Control, 8> kRows = {
        engine::Control::Up,    engine::Control::Down, engine::Control::Left,
        engine::Control::Right, engine::Control::Fire, engine::Control::LevelUp,
        engine::Control::Pause, engine::Control::Back};
    // Slots per row: two keys, then the pad.
    static constexpr int kSlots = 3;

    engine::EntityRef ControlsScreen;
    engine::EntityRef ControlsCapture;
    engine::Ref<engine::Label> CaptureText;
    engine::Ref<engine::Label> ControlsMessage;

    void Fields(engine::FieldVisitor& v) override {
        v("ControlsScreen", ControlsScreen);
        v("ControlsCapture", ControlsCapture);
        v("CaptureText", CaptureText);
        v("ControlsMessage", ControlsMessage);
    }

    void Tick(float dt) override;
    void Destroyed() override;

    // Opens and closes the window (closing it cancels a capture).
    void ControlsOn();
    void ControlsOff();
    // Starts the capture of slot `slot`: row slot / kSlots of kRows, its column slot % kSlots.
    void CaptureSlot(int slot);
    void CancelCapture();
    // Puts the default controls back.
    void ResetControls();

private:
    void Apply(const engine::Controls& controls, const std::string& message);
    void ShowSlots();
    void EndCapture();
    void Take(engine::InputKey key);
    void Take(engine::GamepadButton button);
    std::string Refusal(engine::Control owner, const std::string& what) const;

    std::optional<int> capturing_; // the slot being captured
    float waited_ = 0;
};
