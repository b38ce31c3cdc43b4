/*
 * Runs the gem popup through the same PopupRules steps, on its own fields and counter.
 */
#include "feedback/GemPopup.h"

#include "engine/core/ClassRegistry.h"
#include "feedback/PopupRules.h"

CHROMA_REGISTER(GemPopup, [](engine::ClassInfo<GemPopup>& c) {
    c.Static("sortingOrder", GemPopup::sortingOrder);
})

void GemPopup::SetText(const std::string& words) {
    PopupRules::SetText(*this, words);
}

void GemPopup::Created() {
    // Comes to (-2, 2): up as fast as left.
    PopupRules::Start(*this, engine::Vec3{-1, 1.0f, 0} * 2);
}

void GemPopup::Tick(float dt) {
    PopupRules::Step(*this, dt);
}
