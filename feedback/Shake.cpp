/*
 * Passes a CamShake call on as an animation trigger; with no animator in camAnim the call does
 * nothing.
 */
#include "feedback/Shake.h"

#include "engine/core/ClassRegistry.h"
#include "feedback/ReducedMotion.h"

CHROMA_REGISTER(Shake, [](engine::ClassInfo<Shake>& c) { c.Method("CamShake", &Shake::CamShake); })

void Shake::CamShake() {
    if (ReducedMotion::On()) {
        return;
    }
    if (auto* animator = camAnim.Get()) {
        animator->SetTrigger("Shake");
    }
}
