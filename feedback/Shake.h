#pragma once
// The camera shaker: fires the "Shake" trigger on the camera's animation controller. Enemy
// deaths and the ship's wreck find it on the entity tagged "ScreenShake".

#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"

class Shake : public engine::Behaviour {
    CHROMA_COMPONENT(Shake)
public:
    engine::Ref<engine::Animator> camAnim; // the camera's controller holding the shake clip

    void Fields(engine::FieldVisitor& v) override { v("camAnim", camAnim); }

    // Fires the animation trigger "Shake" on camAnim, unless motion is reduced.
    void CamShake();
};
