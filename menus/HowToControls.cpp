/*
 * Rewrites the two how-to cards when the live controls table differs from the copy kept from the
 * last write.
 */
#include "menus/HowToControls.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/Input.h"
#include "menus/ControlWords.h"

CHROMA_REGISTER(HowToControls)

void HowToControls::Tick(float) {
    const engine::Controls& controls = world().systems().input().controls();
    // shown_ starts empty and so equals no table, which makes the first tick fill both cards.
    if (shown_ == controls) {
        return;
    }
    shown_ = controls;
    if (auto* label = Keyboard.Get()) {
        label->text = ControlWords::KeyboardCard(controls);
    }
    if (auto* label = Gamepad.Get()) {
        label->text = ControlWords::PadCard(controls);
    }
}
