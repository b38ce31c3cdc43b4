/*
 * Flips the shared reduced-motion setting on a press and writes the resulting state on the button.
 */
#include "menus/MotionButton.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "feedback/AudioManager.h"
#include "feedback/ReducedMotion.h"

CHROMA_REGISTER(MotionButton, [](engine::ClassInfo<MotionButton>& c) {
    c.Method("Motion", &MotionButton::Motion);
})

void MotionButton::Motion() {
    AudioManager::PlayIn(world(), "Button");
    ReducedMotion::Set(!ReducedMotion::On());
    // Show reads the setting back, so it must follow Set to name the new state.
    Show();
}

void MotionButton::Show() {
    if (auto* label = MotionText.Get()) {
        label->text = ReducedMotion::On() ? "Reduced motion: on" : "Reduced motion: off";
    }
}
