#pragma once
// A floating text that drifts up and to the left, slowing down, swells and shrinks in a random
// colour and is gone after one second. Two kinds, one class each, made from this template with
// their row below:
// - DamagePopup, the score text a killed enemy leaves where it died ("Score +" and the reward,
//   written by the enemy into the template);
// - GemPopup, the text a picked-up gem leaves where it was taken, on a flatter path; its words
//   come with its template.
// Each kind keeps its own sorting-order counter.

#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldText.h"
#include "state/Wrapping.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct PopupKind {
    const char* className; // the kind's class name
    float rise;            // the drift at the start is (-1, rise) x 2 units per second
};

inline constexpr std::array<PopupKind, 2> kPopupKinds = {{
    {"DamagePopup", 1.5f},
    {"GemPopup", 1.0f},
}};

template <size_t K> class DriftingPopup : public engine::Behaviour {
    CHROMA_COMPONENT_NAMED(DriftingPopup, kPopupKinds[K].className)
public:
    static constexpr float maxtimer = 1; // display time, seconds

    engine::Ref<engine::WorldText> textMesh; // the text on the popup's own entity
    float time = maxtimer;                   // remaining display time, seconds
    engine::Color textColor{0, 0, 0, 0};     // colour used by the last step; nothing assigns it
    // Drawing order of the newest popup of this kind; never reset during the process.
    static inline int32_t sortingOrder = 0;
    engine::Vec3 moveVector; // current drift velocity, units per second

    void Fields(engine::FieldVisitor& v) override {
        v("textMesh", textMesh);
        v("time", time);
        v("textColor", textColor);
        v("moveVector", moveVector);
    }

    // Writes the popup's words, for a spawner that fills them in after the spawn.
    void SetText(const std::string& words) {
        if (auto* text = textMesh.Get()) {
            text->text = words;
        }
    }

    // The text on its own entity, drawn above the earlier popups of its kind (the counter wraps
    // rather than overflows in a very long session), in a random colour drawn in the order red,
    // green, blue, drifting by the kind's start drift.
    void Created() override {
        textMesh = entity().template Get<engine::WorldText>();
        time = maxtimer;
        Wrapping::Increase(sortingOrder, 1);
        moveVector = engine::Vec3{-1, kPopupKinds[K].rise, 0} * 2;
        const float red = engine::Random::Value();
        const float green = engine::Random::Value();
        const float blue = engine::Random::Value();
        if (auto* text = textMesh.Get()) {
            text->sortingOrder = sortingOrder;
            text->color = engine::Color{red, green, blue, 1};
        }
    }

    // Drifts and slows down, swells for the first 0.45 s, then shrinks, and goes when its time
    // is up.
    void Tick(float dt) override {
        engine::Entity& self = entity();
        self.SetPosition(self.Position() + moveVector * dt);
        moveVector = moveVector - moveVector * dt;
        const float grow = time > 0.55f ? dt : -dt;
        const engine::Vec2 scale = self.LocalScale();
        self.SetLocalScale({scale.x + grow, scale.y + grow});
        time -= dt;
        if (time < 0) {
            // textColor is never given a colour, so its alpha drops below zero on the first
            // step here: the text vanishes and the popup goes in the same tick.
            textColor.a -= dt;
            if (auto* text = textMesh.Get()) {
                text->color = textColor;
            }
            if (textColor.a < 0) {
                world().Destroy(self);
            }
        }
    }
};

// The kinds under the game's class names.
using DamagePopup = DriftingPopup<0>;
using GemPopup = DriftingPopup<1>;
