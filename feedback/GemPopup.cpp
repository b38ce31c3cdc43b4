#include "feedback/GemPopup.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(GemPopup, [](engine::ClassInfo<GemPopup>& c) {
    c.Static("sortingOrder", GemPopup::sortingOrder);
})

void GemPopup::Created() {}

void GemPopup::Tick(float) {}
