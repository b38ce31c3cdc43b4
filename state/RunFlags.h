#pragma once
// Where a run of the play scene stands, as three process-wide flags. They are the run
// controller's own (PauseMenu derives from this, so the game knows them as PauseMenu's), and it
// raises and clears them; the ship, its controls, the save code and the tools read them here
// without knowing the run controller.

struct RunFlags {
    // The run is paused: time scale 0, pause panel and banner shown.
    static inline bool GameIsPaused = false;
    // The ship has just been lost; lasts at most one tick of the run controller.
    static inline bool GameBeganToEnd = false;
    // The end screen is up and the time scale is held at 0.
    static inline bool GameEnded = false;
};
