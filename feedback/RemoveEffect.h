#pragma once
// Removes an effect entity (explosion, burst, particles, a coin popup) once its lifetime of
// scaled seconds has run out.

#include "engine/core/Behaviour.h"

class RemoveEffect : public engine::Behaviour {
    CHROMA_COMPONENT(RemoveEffect)
public:
    float lifetime = 6; // remaining life, seconds; a template may set its own

    void Fields(engine::FieldVisitor& v) override { v("lifetime", lifetime); }

    void Tick(float dt) override;
};
