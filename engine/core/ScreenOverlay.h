#pragma once
// Something a service draws over whatever scene is loaded: its own dialog, screens and short
// notices, which belong to no scene and survive scene loads. While one of them takes the input
// (a dialog or a screen is up), the frame's pointer presses and keys go to it alone and the
// scene's UI gets none of them.
//
// Overlays are listed process-wide by their owners (Add, Remove); an overlay removes itself when
// it is destroyed. The world gives them the input in its input phase and the renderer draws them
// last, over the scene's UI.

#include <vector>

namespace engine {

class Canvas;
class Input;

class ScreenOverlay {
public:
    ScreenOverlay() = default;
    virtual ~ScreenOverlay();
    ScreenOverlay(const ScreenOverlay&) = delete;
    ScreenOverlay& operator=(const ScreenOverlay&) = delete;

    // Whether it takes the input now.
    virtual bool TakesInput() const = 0;
    // This frame's input, when it takes it.
    virtual void HandleInput(const Input& input) = 0;
    // Real (unscaled) seconds since the last frame, for notices that time out.
    virtual void Update(float realSeconds) = 0;
    virtual void Draw(Canvas& canvas) = 0;

    static void Add(ScreenOverlay* overlay);
    static void Remove(ScreenOverlay* overlay);
    // Advances every overlay and hands the input to the last added one that takes it; false
    // when none takes it (the scene's UI gets it then).
    static bool RouteInput(const Input& input, float realSeconds);
    // Whether any overlay takes the input now (a dialog or a screen is up), so another service
    // keeps its own full-screen things back until it is answered.
    static bool AnyTakesInput();
    static void DrawAll(Canvas& canvas);

private:
    static std::vector<ScreenOverlay*>& List();
};

} // namespace engine
