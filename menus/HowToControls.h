#pragma once
// The how-to cards of the keyboard and the pad name the player's own keys and buttons: their
// labels follow the controls table whenever it changes (ControlWords).

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Label.h"
#include "engine/platform/Controls.h"

#include <optional>

class HowToControls : public engine::Behaviour {
    CHROMA_COMPONENT(HowToControls)
public:
    engine::Ref<engine::Label> Keyboard;
    engine::Ref<engine::Label> Gamepad;

    void Fields(engine::FieldVisitor& v) override {
        v("Keyboard", Keyboard);
        v("Gamepad", Gamepad);
    }

    void Tick(float dt) override;

private:
    std::optional<engine::Controls> shown_;
};
