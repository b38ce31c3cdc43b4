#pragma once
// The process's own platform: starting and stopping SDL, the event pump that feeds the input,
// a steady clock, and a flag that a termination signal raises so the game can end cleanly
// (and save) instead of being cut off.

#include <memory>
#include <string>

namespace engine {

class Input;
class SdlInput;

class Platform {
public:
    // Starts SDL with video and events (audio starts with the mixer, game controllers with
    // StartGamepads). Headless uses SDL's dummy video and audio drivers, so nothing needs a
    // display; a window run with no display fails ("no display; use --headless"). False
    // (logged) on failure.
    static bool Start(bool headless);
    // Starts game controllers when they are there, for a window: once its first frame is on
    // the screen, since looking for them takes a while. Pads already plugged in arrive as
    // newly connected ones. Does nothing headless, before Start, or a second time.
    static void StartGamepads();
    static void Stop();

    // Feeds every pending window event to the input. Returns false once the window was closed
    // or a termination signal arrived.
    static bool PumpEvents(Input& input);
    // Whether F11 or Alt+Enter was pressed since the last call (the full-screen switch).
    static bool TakeFullscreenToggle();
    // Drawing pixels per window point, for a HiDPI window.
    static void SetPixelScale(float x, float y);

    // Seconds on a steady clock.
    static double Now();

    // A message box a player sees before a window run ends: for a fault the game cannot start
    // with. False when no box could be shown (no display); the caller prints the text too.
    static bool ShowStartupError(const char* title, const std::string& message);

    // SIGINT, SIGTERM and SIGHUP set a flag instead of killing the process.
    static void CatchTermination();
    static bool TerminationRequested();
};

} // namespace engine
