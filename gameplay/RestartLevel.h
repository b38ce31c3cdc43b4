#pragma once
// Two button actions of the play scene: play the current scene again, or go to the main menu.
// Neither touches the time scale or the run flags; the reloaded scene's run controller does.

#include "engine/core/Behaviour.h"

class RestartLevel : public engine::Behaviour {
    CHROMA_COMPONENT(RestartLevel)
public:
    // Loads the active scene again, by its name.
    void Restart();
    // Loads "MainMenu".
    void Exit();
};
