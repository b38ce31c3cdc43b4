#pragma once
// The muzzle flash shown at each shot: it takes one of four sizes at random and is gone after
// 0.1 s of scaled time. It does not follow the ship.

#include "engine/core/Behaviour.h"

#include <cstdint>

class Muzzle : public engine::Behaviour {
    CHROMA_COMPONENT(Muzzle)
public:
    int32_t Rand = 0;      // the size draw, 0 to 3
    float lifetime = 0.1f; // remaining life, seconds

    void Fields(engine::FieldVisitor& v) override {
        v("Rand", Rand);
        v("lifetime", lifetime);
    }

    void FirstTick() override;
    void Tick(float dt) override;
};
