#include "menus/PlayButton.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"

CHROMA_REGISTER(PlayButton)

void PlayButton::FirstTick() {
    startScale_ = entity().LocalScale();
}

void PlayButton::Tick(float dt) {
    timer2 -= dt;
    const float t = timer2;
    const float step = 0.5f * dt;
    engine::Vec2 scale = entity().LocalScale();
    if (t > 3 && t < 6) {
        entity().SetLocalScale({scale.x + step, scale.y + step});
    } else if (t >= 0 && t < 3) {
        entity().SetLocalScale({scale.x - step, scale.y - step});
    }
    if (timer2 < 0) {
        // A new cycle: no scaling on this tick, and the button starts it at its own size.
        timer2 = 6;
        entity().SetLocalScale(startScale_);
    }
}
