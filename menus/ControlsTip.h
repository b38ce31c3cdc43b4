#pragma once
// The menu's tip line: it says what the device in use does. Its first line follows the device
// the player worked last (the mouse, a finger on a touchscreen, or the keys and a pad) and
// `rest` follows it, in its entity's text label. The keys' line names the keys of the player's
// controls table.

#include "engine/core/Behaviour.h"
#include "engine/platform/Controls.h"

#include <string>

class ControlsTip : public engine::Behaviour {
    CHROMA_COMPONENT(ControlsTip)
public:
    enum class Device { Mouse, Finger, Keys };

    std::string rest; // the lines after the controls line

    void Fields(engine::FieldVisitor& v) override { v("rest", rest); }

    void Tick(float dt) override;

    // What the device does in a run, in one line.
    static std::string LineFor(Device device, const engine::Controls& controls = {});

private:
    Device device_ = Device::Mouse;
    bool shown_ = false; // the label holds the line of shownDevice_
    Device shownDevice_ = Device::Mouse;
    engine::Controls shownControls_;
};
