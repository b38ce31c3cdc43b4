/*
 * Turns a call by registered name into an animator trigger; with no animator set, the call does
 * nothing.
 */
#include "gameplay/PauseAnimationScript.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(PauseAnimationScript, [](engine::ClassInfo<PauseAnimationScript>& c) {
    c.Method("PauseAnimation", &PauseAnimationScript::PauseAnimation);
})

void PauseAnimationScript::PauseAnimation() {
    if (auto* anim = PauseAnim.Get()) {
        anim->SetTrigger("PauseAnimation");
    }
}
