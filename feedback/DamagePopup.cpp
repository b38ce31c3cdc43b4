#include "feedback/DamagePopup.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(DamagePopup, [](engine::ClassInfo<DamagePopup>& c) {
    c.Static("sortingOrder", DamagePopup::sortingOrder);
})

void DamagePopup::Created() {}

void DamagePopup::Tick(float) {}
