#pragma once
// The selectable part of a ship's selection frame: the frame's own sprite and its control
// panel, both shown while the frame is selected and hidden otherwise. The showcase's scene
// controller turns frames on and off; FrameController builds the ship actions on top.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/SpriteDisplay.h"

class BaseFrameController : public engine::Behaviour {
    CHROMA_COMPONENT(BaseFrameController)
public:
    engine::EntityRef panel; // the control panel shown while the frame is selected

    void Fields(engine::FieldVisitor& v) override { v("panel", panel); }

    // Hides the frame sprite and the panel, and forgets the repeating-fire toggle.
    virtual void TurnOff();
    // Shows the frame sprite and the panel.
    void TurnOn();

    void FirstTick() override { Init(); }

    bool RepeatFireToggle() const { return repeatFire; }

protected:
    // Finds the frame's own sprite on the same entity.
    void Init();

    bool repeatFire = false;

private:
    engine::Ref<engine::SpriteDisplay> sr;
};
