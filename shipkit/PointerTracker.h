#pragma once
// Keeps a turret aimed at the pointer: every tick its down axis is turned towards the pointer's
// world point in steps of `deltaAngle` degrees (Tools::TraceTarget).

#include "engine/core/Behaviour.h"

class PointerTracker : public engine::Behaviour {
    CHROMA_COMPONENT(PointerTracker)
public:
    float deltaAngle = 5; // degrees per step

    void Fields(engine::FieldVisitor& v) override { v("deltaAngle", deltaAngle); }

    void Tick(float dt) override;
};
