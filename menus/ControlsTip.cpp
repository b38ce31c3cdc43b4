/*
 * Keeps the menu's tip label in step with the device in use. Each tick works out the device from
 * the input system, and the label is rewritten only when the device or the controls table differs
 * from what was last shown.
 */
#include "menus/ControlsTip.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/Label.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/Input.h"
#include "menus/ControlWords.h"

CHROMA_REGISTER(ControlsTip)

std::string ControlsTip::LineFor(Device device, const engine::Controls& controls) {
    switch (device) {
    case Device::Finger:
        return "Keep a finger on the screen: the ship follows it and fires.";
    case Device::Keys:
        return ControlWords::TipLine(controls);
    case Device::Mouse:
        break;
    }
    return "Hold the left mouse button: the ship flies to the pointer and fires.";
}

void ControlsTip::Tick(float) {
    const engine::Input& input = world().systems().input();
    // Keys take precedence over a touch. With neither, Keys gives way to Mouse, but Finger stays,
    // so its line remains after the finger lifts.
    if (input.UsingKeys()) {
        device_ = Device::Keys;
    } else if (input.TouchCount() > 0) {
        device_ = input.FirstTouch().source == engine::TouchSource::Finger ? Device::Finger
                                                                           : Device::Mouse;
    } else if (device_ == Device::Keys) {
        device_ = Device::Mouse; // the pointer moved
    }
    if (shown_ && device_ == shownDevice_ && input.controls() == shownControls_) {
        return;
    }
    // What was shown is recorded only once a label has been written, so without a label the next
    // tick tries again.
    if (auto* label = entity().Get<engine::Label>()) {
        label->text = LineFor(device_, input.controls()) + (rest.empty() ? "" : "\n" + rest);
        shown_ = true;
        shownDevice_ = device_;
        shownControls_ = input.controls();
    }
}
