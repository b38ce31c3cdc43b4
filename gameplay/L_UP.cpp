/*
 * Starts the countdown on creation, then recolours, enlarges and ages the popup each tick. Without
 * a text it still grows and expires.
 */
#include "gameplay/L_UP.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(L_UP)

void L_UP::Created() {
    textMesh = entity().Get<engine::WorldText>();
    time = maxtimer;
    if (auto* text = textMesh.Get()) {
        text->color = engine::Color::White();
    }
}

void L_UP::Tick(float dt) {
    engine::WorldText* text = textMesh.Get();
    if (text) {
        const float r = engine::Random::Range(0.0f, 1.0f);
        const float g = engine::Random::Range(0.0f, 1.0f);
        const float b = engine::Random::Range(0.0f, 1.0f);
        text->color = {r, g, b, 1};
    }
    const engine::Vec2 scale = entity().LocalScale();
    // Adds 1 to each axis per second, whatever the frame rate: a scale of 1 ends near 3 after 2 s.
    entity().SetLocalScale({scale.x + dt, scale.y + dt});
    time -= dt;
    if (time < 0) {
        // Gone at once: no fade.
        if (text) {
            // Must follow the recolouring above, which sets alpha back to 1.
            text->color = text->color.WithAlpha(0);
        }
        world().Destroy(entity());
    }
}
