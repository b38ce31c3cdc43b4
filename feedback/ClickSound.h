#pragma once
// Lets a user-interface button play the button sound: the button is bound to Click.

#include "engine/core/Behaviour.h"

class ClickSound : public engine::Behaviour {
    CHROMA_COMPONENT(ClickSound)
public:
    // Plays "Button" on the sound manager.
    void Click();
};
