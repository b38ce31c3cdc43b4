#pragma once
// SdlInput: translates SDL2 events into the device-neutral calls of Input. It owns the game
// controllers it opened (they can be plugged in and out while the game runs) and knows how
// window coordinates map to the drawing surface's pixels.
//
// Mouse positions arrive in window points and are multiplied by the pixel scale (drawing pixels
// per window point, 1 by default), which the backend keeps equal to the transform it draws with,
// so a ship that follows the mouse does not drift on a scaled display. Touchscreen positions
// arrive normalised to 0..1 and are multiplied by the screen size the Input knows. Mouse events
// that SDL makes up from touches, and touches it makes up from the mouse, are dropped so one
// finger never counts twice.

#include <cstdint>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Input;

class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Drawing pixels per window point on each axis (non-positive or NaN values read 1).
    void SetPixelScale(float x, float y);

    // Feeds one event to the input; returns whether it was an input event at all.
    bool Feed(const SDL_Event& event, Input& input);

    // Controllers currently open.
    int OpenPads() const { return static_cast<int>(pads_.size()); }

private:
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    std::vector<_SDL_GameController*> pads_;
};

} // namespace engine
