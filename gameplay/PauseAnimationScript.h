#pragma once
// A companion of the pause menu that plays its animation: a button or an animation event of the
// menu calls PauseAnimation.

#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"

class PauseAnimationScript : public engine::Behaviour {
    CHROMA_COMPONENT(PauseAnimationScript)
public:
    engine::Ref<engine::Animator> PauseAnim; // the pause menu's animation controller

    void Fields(engine::FieldVisitor& v) override { v("PauseAnim", PauseAnim); }

    // Fires the animation trigger "PauseAnimation" on PauseAnim.
    void PauseAnimation();
};
