/*
 * Runs the window where the player rebinds controls. CaptureSlot keeps a slot number in capturing_
 * and starts the input system's capture; Tick then polls for a key or pad button and hands it to
 * the matching Take. Take edits a copy of the live table and either refuses the press or gives the
 * copy to Apply, which stores it, makes it live and redraws the slots. capturing_ and the input
 * system's capture describe one state, so EndCapture ends both together and hides the capture
 * panel.
 */
#include "menus/ControlsPanel.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/ControlSettings.h"
#include "engine/platform/Input.h"
#include "feedback/AudioManager.h"
#include "menus/ControlWords.h"

#include <cmath>

CHROMA_REGISTER(ControlsPanel, [](engine::ClassInfo<ControlsPanel>& c) {
    c.Method("ControlsOn", &ControlsPanel::ControlsOn);
    c.Method("ControlsOff", &ControlsPanel::ControlsOff);
    c.Method("CaptureSlot", &ControlsPanel::CaptureSlot);
    c.Method("CancelCapture", &ControlsPanel::CancelCapture);
    c.Method("ResetControls", &ControlsPanel::ResetControls);
})

using engine::Control;
using engine::Controls;
using engine::GamepadButton;
using engine::InputKey;

namespace {

// Columns count from 0 but key names from 1: column 1 of Fire is "Fire Key 2", and column 2 is
// "Fire Pad".
std::string SlotName(Control control, int column) {
    const std::string name(Controls::Name(control));
    return column < 2 ? name + " Key " + std::to_string(column + 1) : name + " Pad";
}

// A null label is accepted, so a scene that lacks one of the labels loses only that text.
void SetText(engine::Label* label, const std::string& text) {
    if (label) label->text = text;
}

} // namespace

void ControlsPanel::Tick(float dt) {
    // This asks whether a slot is held, not what its number is, so slot 0 (the first key of Up)
    // counts as a capture.
    if (!capturing_) {
        return;
    }
    engine::Input& input = world().systems().input();
    // The key is looked at first, so it wins if a key and a pad button arrive in the same tick.
    // The wait grows only on ticks that bring neither.
    if (const auto key = input.CapturedKey()) {
        Take(*key);
    } else if (const auto pad = input.CapturedPad()) {
        Take(*pad);
    } else if ((waited_ += std::fabs(dt)) >= kCaptureSeconds) {
        EndCapture();
        SetText(ControlsMessage.Get(), "No key came: nothing changed.");
    }
}

void ControlsPanel::Destroyed() {
    if (capturing_) {
        // Only the input system's side is ended here. Left running, its capture would have no
        // panel to collect the press.
        world().systems().input().EndCapture();
    }
}

void ControlsPanel::ControlsOn() {
    AudioManager::PlayIn(world(), "Button");
    std::string problem;
    engine::ControlSettings::Load(&problem);
    // A problem reported by the load takes the place of the usual prompt, so the player sees it as
    // the window opens.
    SetText(ControlsMessage.Get(), problem.empty() ? "Press a slot to change it." : problem);
    ShowSlots();
    if (engine::Entity* window = ControlsScreen.Get()) {
        window->SetActive(true);
    }
}

void ControlsPanel::ControlsOff() {
    AudioManager::PlayIn(world(), "Button");
    if (capturing_) {
        EndCapture();
    }
    if (engine::Entity* window = ControlsScreen.Get()) {
        window->SetActive(false);
    }
}

void ControlsPanel::CaptureSlot(int slot) {
    // Eight rows of three slots make 0 to 23 the valid range; anything else would index outside
    // kRows below.
    if (slot < 0 || slot >= static_cast<int>(kRows.size()) * kSlots) {
        return;
    }
    AudioManager::PlayIn(world(), "Button");
    capturing_ = slot;
    waited_ = 0;
    world().systems().input().BeginCapture();
    // Slot 14, for example, is row 4 (Fire) and column 2, the pad slot.
    const Control control = kRows[static_cast<size_t>(slot / kSlots)];
    const bool pad = slot % kSlots == 2;
    SetText(CaptureText.Get(), std::string(pad ? "Press a pad button for " : "Press a key for ") +
                                   ControlWords::Title(control));
    if (engine::Entity* capture = ControlsCapture.Get()) {
        capture->SetActive(true);
    }
}

void ControlsPanel::CancelCapture() {
    // Does nothing without a capture, so a stray call leaves the last message in place.
    if (capturing_) {
        EndCapture();
        SetText(ControlsMessage.Get(), "Nothing changed.");
    }
}

void ControlsPanel::ResetControls() {
    AudioManager::PlayIn(world(), "Button");
    // The capture is ended first so that a press still being waited for cannot change the defaults
    // just restored.
    if (capturing_) {
        EndCapture();
    }
    engine::ControlSettings::Reset();
    world().systems().input().SetControls(Controls{});
    SetText(ControlsMessage.Get(), "The default controls are back.");
    ShowSlots();
}

void ControlsPanel::Apply(const Controls& controls, const std::string& message) {
    engine::ControlSettings::Store(controls);
    // This has to come before ShowSlots, which reads the table back from the input system and
    // would otherwise draw the old one.
    world().systems().input().SetControls(controls);
    SetText(ControlsMessage.Get(), message);
    ShowSlots();
}

void ControlsPanel::ShowSlots() {
    const Controls& controls = world().systems().input().controls();
    for (size_t row = 0; row < kRows.size(); ++row) {
        const engine::ControlBinding& binding = controls[kRows[row]];
        for (int column = 0; column < kSlots; ++column) {
            // Labels are looked up by name, such as "Fire Key 2 Text"; a slot whose label entity
            // is absent is skipped and the rest are still drawn.
            engine::Entity* text = world().FindByName(SlotName(kRows[row], column) + " Text");
            if (!text) {
                continue;
            }
            std::string shown = "-";
            // A row may hold fewer keys than it has key slots. With one key, column 0 shows it and
            // column 1 keeps the "-".
            if (column < 2 && static_cast<size_t>(column) < binding.keys.size()) {
                shown = ControlWords::KeyText(binding.keys[static_cast<size_t>(column)]);
            } else if (column == 2 && !binding.pads.empty()) {
                shown = std::string(engine::InputKeys::PadLabel(binding.pads.front()));
            }
            SetText(text->Get<engine::Label>(), shown);
        }
    }
}

void ControlsPanel::EndCapture() {
    capturing_.reset();
    world().systems().input().EndCapture();
    if (engine::Entity* capture = ControlsCapture.Get()) {
        capture->SetActive(false);
    }
}

std::string ControlsPanel::Refusal(Control owner, const std::string& what) const {
    // Press has no row in this window, so advice to change it first would be of no use to the
    // player.
    if (owner == Control::Press) {
        return what + " presses the menus' buttons: choose another.";
    }
    return what + " is already on " + ControlWords::Title(owner) + ": choose another, or change " +
           ControlWords::Title(owner) + " first.";
}

void ControlsPanel::Take(InputKey key) {
    // Copied out because EndCapture empties capturing_. Reading it is valid since Tick calls Take
    // only while a slot is held.
    const int slot = *capturing_;
    const Control control = kRows[static_cast<size_t>(slot / kSlots)];
    const int column = slot % kSlots;
    // Escape and Backspace are handled before the column is checked, so they work for pad slots
    // too and can't be bound from this window.
    if (key == InputKey::Escape) {
        CancelCapture();
        return;
    }
    // A copy, so a refused key leaves the live table untouched.
    Controls controls = world().systems().input().controls();
    if (key == InputKey::Backspace) {
        EndCapture();
        if (column == 2) {
            controls.ClearPad(control);
        } else {
            controls.ClearKey(control, static_cast<size_t>(column));
        }
        Apply(controls, ControlWords::Title(control) + ": slot emptied.");
        return;
    }
    if (column == 2) {
        // The pad slot waits for a pad button.
        world().systems().input().BeginCapture();
        SetText(ControlsMessage.Get(), "That is a key: press a button on the pad for " +
                                           ControlWords::Title(control) + ".");
        return;
    }
    EndCapture();
    // A returned control is the one that already holds the key. Returning before Apply drops the
    // copy, so nothing is stored.
    if (const auto owner = controls.SetKey(control, static_cast<size_t>(column), key)) {
        SetText(ControlsMessage.Get(), Refusal(*owner, ControlWords::KeyText(key)));
        return;
    }
    Apply(controls, ControlWords::Title(control) + ": " + ControlWords::KeyText(key) + ".");
}

void ControlsPanel::Take(GamepadButton button) {
    const int slot = *capturing_;
    const Control control = kRows[static_cast<size_t>(slot / kSlots)];
    if (slot % kSlots != 2) {
        // A press from the wrong device starts the input system's capture again for the same slot.
        // waited_ is not reset, so the original five seconds go on running.
        world().systems().input().BeginCapture();
        SetText(ControlsMessage.Get(), "That is a pad button: press a key on the keyboard for " +
                                           ControlWords::Title(control) + ".");
        return;
    }
    EndCapture();
    Controls controls = world().systems().input().controls();
    const std::string label(engine::InputKeys::PadLabel(button));
    // As with keys, an owner means refusal and the edited copy is discarded.
    if (const auto owner = controls.SetPad(control, button)) {
        SetText(ControlsMessage.Get(), Refusal(*owner, "Pad " + label));
        return;
    }
    Apply(controls, ControlWords::Title(control) + ": pad " + label + ".");
}
