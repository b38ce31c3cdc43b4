#pragma once
// The run controller: pauses, ends and continues a run, and holds the run flags that the ship,
// the registry and the menus read. (So far only the run flags; the behaviour comes with the run.)

#include "engine/core/Behaviour.h"

class PauseMenu : public engine::Behaviour {
    CHROMA_COMPONENT(PauseMenu)
public:
    // The run is paused: time scale 0, pause panel and banner shown.
    static inline bool GameIsPaused = false;
    // The ship has just been lost; lasts at most one tick of the run controller.
    static inline bool GameBeganToEnd = false;
    // The end screen is up and the time scale is held at 0.
    static inline bool GameEnded = false;
};
