#include "gameplay/StartText.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "feedback/ReducedMotion.h"

#include <algorithm>

CHROMA_REGISTER(StartText)

namespace {

constexpr float kCountdown = 4; // seconds of scaled time from "3" to the end of "Start!"

const char* CountdownText(float remaining) {
    if (remaining >= 3) {
        return "3";
    }
    if (remaining >= 2) {
        return "2";
    }
    if (remaining >= 1) {
        return "1";
    }
    return "Start!";
}

} // namespace

engine::Color StartText::Readable(engine::Color colour) {
    // Color::Contrast against the backdrop, whose luminance is worked out once.
    static const float backdrop = kBackdrop.Luminance();
    auto contrast = [](const engine::Color& c) {
        const float l = c.Luminance();
        return (std::max(l, backdrop) + 0.05f) / (std::min(l, backdrop) + 0.05f);
    };
    if (contrast(colour) >= kContrast) {
        return colour;
    }
    float dull = 0, bright = 1;
    for (int step = 0; step < 16; ++step) {
        const float t = (dull + bright) / 2;
        (contrast(colour.Mix(engine::Color::White(), t)) >= kContrast ? bright : dull) = t;
    }
    return colour.Mix(engine::Color::White(), bright);
}

void StartText::Created() {
    textMesh = entity().GetInChildren<engine::Label>();
    if (auto* label = textMesh.Get()) {
        label->color = engine::Color::White();
        label->text.clear();
    }
    destroytime = kCountdown;
}

void StartText::Tick(float dt) {
    engine::Label* label = textMesh.Get();
    if (label) {
        const float r = engine::Random::Range(0.0f, 1.0f);
        const float g = engine::Random::Range(0.0f, 1.0f);
        const float b = engine::Random::Range(0.0f, 1.0f);
        // With reduced motion the digits stay white; the colours are drawn all the same, so the
        // run's random numbers do not depend on the setting.
        label->color = ReducedMotion::On() ? engine::Color::White() : Readable({r, g, b, 1});
    }
    destroytime -= dt;
    if (label) {
        label->text = CountdownText(destroytime);
    }
    if (destroytime <= 0) {
        world().Destroy(entity());
    }
}
