#pragma once
// A green bullet: it flies straight along its own right axis at constant speed, hurts only the
// green triangle enemies (Enemy3) with (level + 1) x 50 damage at the green upgrade level it was
// fired at, and is used up by the first enemy of any kind it touches. It has no tint of its own.
// Bullets that miss are removed by a border.

#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"

#include <cstdint>

class BulletGreen : public engine::Behaviour {
    CHROMA_COMPONENT(BulletGreen)
public:
    float speed = 15;             // units per second; the template may set its own
    int32_t damage = 100;         // per hit; replaced on the first tick
    engine::Ref<engine::Body> rb; // the bullet's own body
    int32_t BulletLevel = 0;      // the colour's upgrade level, copied on the first tick

    void Fields(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("damage", damage);
        v("rb", rb);
        v("BulletLevel", BulletLevel);
    }

    void FirstTick() override;
    void TriggerContact(engine::Entity& other) override;
};
