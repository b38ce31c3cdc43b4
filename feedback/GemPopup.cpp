#include "feedback/GemPopup.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "state/Wrapping.h"

CHROMA_REGISTER(GemPopup, [](engine::ClassInfo<GemPopup>& c) {
    c.Static("sortingOrder", GemPopup::sortingOrder);
})

void GemPopup::SetText(const std::string& words) {
    if (auto* text = textMesh.Get()) {
        text->text = words;
    }
}

void GemPopup::Created() {
    textMesh = entity().Get<engine::WorldText>();
    time = maxtimer;
    // Each new popup is drawn above the earlier ones of its kind; the counter wraps rather
    // than overflows in a very long session.
    Wrapping::Increase(sortingOrder, 1);
    moveVector = engine::Vec3{-1, 1.0f, 0} * 2;
    // Drawn in this order: red, green, blue.
    const float red = engine::Random::Value();
    const float green = engine::Random::Value();
    const float blue = engine::Random::Value();
    if (auto* text = textMesh.Get()) {
        text->sortingOrder = sortingOrder;
        text->color = engine::Color{red, green, blue, 1};
    }
}

void GemPopup::Tick(float dt) {
    engine::Entity& self = entity();
    self.SetPosition(self.Position() + moveVector * dt);
    moveVector = moveVector - moveVector * dt;
    // Swells for the first 0.45 s, then shrinks.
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
