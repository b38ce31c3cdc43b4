#pragma once
// A red bullet: it flies straight along its own right axis at constant speed, hurts only the
// red ball enemies (Enemy1) with (level + 1) x 10 damage at the red upgrade level it was fired at,
// and is used up by the first enemy of any kind it touches. Its picture takes one of its first 3
// tints at random. Bullets that miss are removed by a border.

#include "engine/base/Color.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/SpriteDisplay.h"

#include <cstdint>
#include <vector>

class BulletRed : public engine::Behaviour {
    CHROMA_COMPONENT(BulletRed)
public:
    float speed = 15;             // units per second; the template may set its own
    int32_t damage = 100;         // per hit; replaced on the first tick
    engine::Ref<engine::Body> rb; // the bullet's own body
    int32_t BulletLevel = 0;      // the colour's upgrade level, copied on the first tick
    engine::Ref<engine::SpriteDisplay> image; // the bullet's picture
    std::vector<engine::Color> colors;        // tints to choose from (at least 3)
    int32_t ran = 0;                          // index of the chosen tint

    void Fields(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("damage", damage);
        v("rb", rb);
        v("BulletLevel", BulletLevel);
        v("image", image);
        v("colors", colors);
        v("ran", ran);
    }

    void FirstTick() override;
    void TriggerContact(engine::Entity& other) override;
};
