#pragma once
// The all-colour bullet: it flies straight along its own right axis at constant speed and hurts
// the first enemy kind it finds on what it touches, whatever its colour, with the damage its
// template gives; it is used up by the first enemy it touches. None of the ship's templates
// fires it; a scene may.

#include "engine/base/Color.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/SpriteDisplay.h"

#include <cstdint>
#include <vector>

class Bullet : public engine::Behaviour {
    CHROMA_COMPONENT(Bullet)
public:
    float speed = 20;                         // units per second; the template may set its own
    int32_t damage = 100;                     // per hit, as set at creation or by the template
    engine::Ref<engine::Body> rb2;            // the bullet's own body
    engine::Ref<engine::SpriteDisplay> image; // the bullet's picture
    std::vector<engine::Color> colors;        // tints to choose from (at least 6)
    int32_t ran = 0;                          // index of the chosen tint
    int32_t BD1 = 0;                          // unused

    void Fields(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("damage", damage);
        v("rb2", rb2);
        v("image", image);
        v("colors", colors);
        v("ran", ran);
        v("BD1", BD1);
    }

    void FirstTick() override;
    void TriggerContact(engine::Entity& other) override;
};
