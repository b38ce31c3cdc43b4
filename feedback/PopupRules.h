#pragma once
// The steps the score popup and the gem popup share: they differ only in the drift they start
// with. Each popup class keeps its own name, fields and sorting-order counter and calls these
// with itself.

#include "engine/base/Random.h"
#include "engine/base/Vec2.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldText.h"
#include "state/Wrapping.h"

#include <string>

class PopupRules {
public:
    template <class Popup> static void SetText(Popup& popup, const std::string& words) {
        if (auto* text = popup.textMesh.Get()) {
            text->text = words;
        }
    }

    // When created: the text on its own entity, drawn above the earlier popups of its kind (the
    // counter wraps rather than overflows in a very long session), in a random colour drawn in
    // the order red, green, blue, drifting by `drift`.
    template <class Popup> static void Start(Popup& popup, engine::Vec3 drift) {
        popup.textMesh = popup.entity().template Get<engine::WorldText>();
        popup.time = Popup::maxtimer;
        Wrapping::Increase(Popup::sortingOrder, 1);
        popup.moveVector = drift;
        const float red = engine::Random::Value();
        const float green = engine::Random::Value();
        const float blue = engine::Random::Value();
        if (auto* text = popup.textMesh.Get()) {
            text->sortingOrder = Popup::sortingOrder;
            text->color = engine::Color{red, green, blue, 1};
        }
    }

    // Every tick: drifts and slows down, swells for the first 0.45 s, then shrinks, and goes
    // when its time is up.
    template <class Popup> static void Step(Popup& popup, float dt) {
        engine::Entity& self = popup.entity();
        self.SetPosition(self.Position() + popup.moveVector * dt);
        popup.moveVector = popup.moveVector - popup.moveVector * dt;
        const float grow = popup.time > 0.55f ? dt : -dt;
        const engine::Vec2 scale = self.LocalScale();
        self.SetLocalScale({scale.x + grow, scale.y + grow});
        popup.time -= dt;
        if (popup.time < 0) {
            // textColor is never given a colour, so its alpha drops below zero on the first
            // step here: the text vanishes and the popup goes in the same tick.
            popup.textColor.a -= dt;
            if (auto* text = popup.textMesh.Get()) {
                text->color = popup.textColor;
            }
            if (popup.textColor.a < 0) {
                popup.world().Destroy(self);
            }
        }
    }
};
