/*
 * Runs the score popup by handing itself to the steps in PopupRules, which work on its fields and
 * its own counter.
 */
#include "feedback/DamagePopup.h"

#include "engine/core/ClassRegistry.h"
#include "feedback/PopupRules.h"

CHROMA_REGISTER(DamagePopup, [](engine::ClassInfo<DamagePopup>& c) {
    c.Static("sortingOrder", DamagePopup::sortingOrder);
})

void DamagePopup::SetText(const std::string& words) {
    PopupRules::SetText(*this, words);
}

void DamagePopup::Created() {
    // Comes to (-2, 3) units per second.
    PopupRules::Start(*this, engine::Vec3{-1, 1.5f, 0} * 2);
}

void DamagePopup::Tick(float dt) {
    PopupRules::Step(*this, dt);
}
