#pragma once
// Marks a bright flash over the screen (the white burst of an explosion): with reduced motion
// its entity is switched off as it is created, so the flash never shows.

#include "engine/core/Behaviour.h"

class ScreenFlash : public engine::Behaviour {
    CHROMA_COMPONENT(ScreenFlash)
public:
    void Created() override;
};
