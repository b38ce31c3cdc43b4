#pragma once
// Forces the camera on its entity to a 16:9 view, so the visible world is the same on every
// screen; a screen of another shape gets the picture stretched. Checked once, on the first tick.

#include "engine/core/Behaviour.h"

class CameraResolution : public engine::Behaviour {
    CHROMA_COMPONENT(CameraResolution)
public:
    float targetRatio = 1.7777778f; // width / height to force; the scene may set its own

    void Fields(engine::FieldVisitor& v) override { v("targetRatio", targetRatio); }

    void FirstTick() override;
};
