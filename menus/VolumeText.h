#pragma once
// A marker behaviour of the sound settings: it has no fields and does nothing, and is kept so
// that scene data naming it still loads.

#include "engine/core/Behaviour.h"

class VolumeText : public engine::Behaviour {
    CHROMA_COMPONENT(VolumeText)
};
