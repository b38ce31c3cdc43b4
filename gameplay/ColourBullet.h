#pragma once
// A bullet of one colour: BulletRed, BulletBlue, BulletGreen and BulletYellow, one class each,
// made from this template with the row of gameplay/Colours.h that names it. It flies straight
// along its own right axis at constant speed, hurts only the enemy kind of its colour with
// (level + 1) x the row's damage per level, at the colour's upgrade level it was fired at, and is
// used up by the first enemy of any kind it touches. A colour whose row gives tints picks one of
// its first (highest tint + 1) tints at random for its picture; green has none, and no picture
// or tint fields. Bullets that miss are removed by a border.

#include "engine/base/Color.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/SpriteDisplay.h"
#include "gameplay/BulletRules.h"
#include "gameplay/Colours.h"

#include <cstddef>
#include <cstdint>
#include <vector>

template <size_t C> class ColourBullet : public engine::Behaviour {
    CHROMA_COMPONENT_NAMED(ColourBullet, kColours[C].bulletClass)
public:
    static constexpr const Colour& kColour = kColours[C];
    static constexpr bool kTinted = kColour.highestTint >= 0;

    float speed = 15;             // units per second; the template may set its own
    int32_t damage = 100;         // per hit; replaced on the first tick
    engine::Ref<engine::Body> rb; // the bullet's own body
    int32_t BulletLevel = 0;      // the colour's upgrade level, copied on the first tick
    // Tinted colours only.
    engine::Ref<engine::SpriteDisplay> image; // the bullet's picture
    std::vector<engine::Color> colors;        // tints to choose from (at least highest tint + 1)
    int32_t ran = 0;                          // index of the chosen tint

    void Fields(engine::FieldVisitor& v) override {
        v("speed", speed);
        v("damage", damage);
        v("rb", rb);
        v("BulletLevel", BulletLevel);
        if constexpr (kTinted) {
            v("image", image);
            v("colors", colors);
            v("ran", ran);
        }
    }

    void FirstTick() override {
        if constexpr (kTinted) {
            BulletRules::PickTint(*this, kColour.highestTint);
        }
        BulletRules::Launch(entity(), rb.Get(), speed);
        BulletLevel = *kColour.level;
        damage = BulletRules::Damage(BulletLevel, kColour.damagePerLevel);
    }

    void TriggerContact(engine::Entity& other) override {
        BulletRules::Hit(entity(), other, EnemyTarget::Find(other, kColour.enemyClass), damage);
    }
};

// The bullets under the game's class names.
using BulletRed = ColourBullet<kRed>;
using BulletBlue = ColourBullet<kBlue>;
using BulletGreen = ColourBullet<kGreen>;
using BulletYellow = ColourBullet<kYellow>;
