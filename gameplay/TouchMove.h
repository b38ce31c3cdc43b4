#pragma once
// An alternative follow-the-finger steering for an entity with a physics body: like the ship's,
// but with a stronger gain and a faster decay, no vertical steering for a finger above the top
// of the band, and stopped while the end screen is up. No code refers to it; a scene may use it.

#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"

#include <cstdint>

class TouchMove : public engine::Behaviour {
    CHROMA_COMPONENT(TouchMove)
public:
    engine::Vec3 touchPosition;
    engine::Ref<engine::Body> rigbody; // the body on the same entity, found on the first tick
    engine::Vec3 direction;
    float moveSpeed = 200;
    int32_t tou = 0;

    void Fields(engine::FieldVisitor& v) override {
        v("touchPosition", touchPosition);
        v("rigbody", rigbody);
        v("direction", direction);
        v("moveSpeed", moveSpeed);
        v("tou", tou);
    }

    void FirstTick() override;
    void FixedTick(float dt) override;
};
