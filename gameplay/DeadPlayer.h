#pragma once
// The wreck of the ship, spawned where the ship was lost: it drifts off along a random diagonal
// and after 1.5 to 3 s bursts into a particle effect, shakes the camera and disappears. The run
// controller ends the run on its own timer.

#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/TemplateRef.h"
#include "feedback/Shake.h"

class DeadPlayer : public engine::Behaviour {
    CHROMA_COMPONENT(DeadPlayer)
public:
    engine::Ref<engine::Body> rb;     // the wreck's own body, found on the first tick
    float time = 0;                   // time until the burst, seconds; drawn on the first tick
    engine::TemplateRef DeadParticle; // the burst effect
    engine::Ref<Shake> shake;         // the camera shaker on the entity tagged "ScreenShake"

    void Fields(engine::FieldVisitor& v) override {
        v("rb", rb);
        v("time", time);
        v("DeadParticle", DeadParticle);
        v("shake", shake);
    }

    void FirstTick() override;
    void Tick(float dt) override;
};
