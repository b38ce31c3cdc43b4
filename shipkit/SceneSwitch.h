#pragma once
// A button's way into or out of the ship showcase: Open loads the scene named `sceneName`
// at the end of the frame.

#include "engine/core/Behaviour.h"

#include <string>

class SceneSwitch : public engine::Behaviour {
    CHROMA_COMPONENT(SceneSwitch)
public:
    std::string sceneName;

    void Fields(engine::FieldVisitor& v) override { v("sceneName", sceneName); }

    void Open();
};
