#pragma once
// A relative drag: the entity moves by exactly the distance the finger moves, wherever the
// finger is, held to x from -8 to 4 and y from -4.4 to 2.4. No code refers to it; a scene may
// use it.

#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"

class TouchMoveNew : public engine::Behaviour {
    CHROMA_COMPONENT(TouchMoveNew)
public:
    engine::Vec3 TouchStart;
    engine::Vec3 TouchMoved;
    engine::Vec3 TouchDiff;

    void Fields(engine::FieldVisitor& v) override {
        v("TouchStart", TouchStart);
        v("TouchMoved", TouchMoved);
        v("TouchDiff", TouchDiff);
    }

    void FixedTick(float dt) override;
};
