#pragma once
// The reduced-motion switch of the main menu's settings: "Reduced motion: off" or "Reduced
// motion: on", stored under "ReducedMotion" (0 or 1).

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Label.h"

class MotionButton : public engine::Behaviour {
    CHROMA_COMPONENT(MotionButton)
public:
    engine::Ref<engine::Label> MotionText; // the button's text

    void Fields(engine::FieldVisitor& v) override { v("MotionText", MotionText); }

    void FirstTick() override { Show(); }

    // The button: plays "Button", then switches reduced motion on or off.
    void Motion();

private:
    void Show();
};
