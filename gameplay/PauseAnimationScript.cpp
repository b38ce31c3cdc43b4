#include "gameplay/PauseAnimationScript.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(PauseAnimationScript, [](engine::ClassInfo<PauseAnimationScript>& c) {
    c.Method("PauseAnimation", &PauseAnimationScript::PauseAnimation);
})

void PauseAnimationScript::PauseAnimation() {}
