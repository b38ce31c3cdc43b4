#pragma once
// The hints toggle: shows or hides its scene's hints entity, labels its button "Hints on" or
// "Hints off", and keeps the choice in the stored settings under "HintsOnOff" (200 on, 100 off),
// restoring it when its scene starts.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/Label.h"

#include <cstdint>

class Hints : public engine::Behaviour {
    CHROMA_COMPONENT(Hints)
public:
    engine::EntityRef HintsObject;        // the hints that the toggle shows or hides
    engine::Ref<engine::Label> HintsText; // the toggle button's text
    int32_t hint = 0;                     // 1 while hints are on, 0 while they are off

    void Fields(engine::FieldVisitor& v) override {
        v("HintsObject", HintsObject);
        v("HintsText", HintsText);
        v("hint", hint);
    }

    void FirstTick() override;

    // The hints button: plays "Button", then switches.
    void Control();
    void HintsOn();
    void HintsOff();
};
