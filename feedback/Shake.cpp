#include "feedback/Shake.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Shake, [](engine::ClassInfo<Shake>& c) { c.Method("CamShake", &Shake::CamShake); })

void Shake::CamShake() {
    if (auto* animator = camAnim.Get()) {
        animator->SetTrigger("Shake");
    }
}
