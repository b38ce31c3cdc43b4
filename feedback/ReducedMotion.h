#pragma once
// The reduced-motion setting ("ReducedMotion" in the stored settings, 0 or 1): with it the camera
// does not shake, the start countdown stays white instead of flickering, and the bright flashes
// of explosions are not shown. Popups and everything else still show. It changes what the
// camera does, so a replay records it with the other stored settings.

class ReducedMotion {
public:
    static constexpr const char* kKey = "ReducedMotion";

    static bool On();
    static void Set(bool on);
};
