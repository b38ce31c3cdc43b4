#include "engine/platform/Platform.h"

#include "engine/base/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/SdlInput.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>

namespace engine {

namespace {
std::unique_ptr<SdlInput> sdlInput;
bool started = false;
bool windowed = false;
bool gamepads = false;
bool fullscreenToggle = false;
volatile std::sig_atomic_t terminationRequested = 0;

void OnTermination(int) {
    terminationRequested = 1;
}

// SDL picks its invisible drivers when no window system answers; a window on them is never
// seen. Asked for by name (SDL_VIDEODRIVER, as the tests do) they are taken as meant.
bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) {
        return false;
    }
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") {
        return true;
    }
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}
} // namespace

bool Platform::Start(bool headless) {
    if (started) {
        return true;
    }
    if (headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // SDL's own signal handlers would turn a Ctrl+C into a quit event only while events are
    // pumped; ours works in every mode.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only drawing and events are required. Sound starts with the mixer and game controllers
    // below, each on its own, so a machine without either plays silent or without a pad.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(
            std::string(headless ? "SDL could not start: " : "no display; use --headless (") +
            SDL_GetError() + (headless ? "" : ")"));
        return false;
    }
    if (!headless) {
        if (!HasDisplay()) {
            Log::Error("no display; use --headless");
            SDL_Quit();
            return false;
        }
        SDL_StartTextInput();
    }
    sdlInput = std::make_unique<SdlInput>();
    started = true;
    windowed = !headless;
    return true;
}

void Platform::StartGamepads() {
    if (!started || !windowed || gamepads) {
        return;
    }
    gamepads = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("no game controllers (") + SDL_GetError() +
                     "); playing with the mouse, touch and keys");
    }
}

void Platform::Stop() {
    if (!started) {
        return;
    }
    sdlInput.reset();
    SDL_Quit();
    started = false;
    windowed = false;
    gamepads = false;
}

bool Platform::PumpEvents(Input& input) {
    if (!sdlInput) {
        return !terminationRequested;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                fullscreenToggle = true;
                continue;
            }
        }
        sdlInput->Feed(event, input);
    }
    return !terminationRequested && !input.QuitRequested();
}

bool Platform::TakeFullscreenToggle() {
    return std::exchange(fullscreenToggle, false);
}

void Platform::SetPixelScale(float x, float y) {
    if (sdlInput) {
        sdlInput->SetPixelScale(x, y);
    }
}

double Platform::Now() {
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(frequency);
}

void Platform::CatchTermination() {
    std::signal(SIGINT, OnTermination);
    std::signal(SIGTERM, OnTermination);
    // The terminal that started the game was closed.
    std::signal(SIGHUP, OnTermination);
}

bool Platform::TerminationRequested() {
    return terminationRequested != 0;
}

bool Platform::ShowStartupError(const char* title, const std::string& message) {
    // Works before SDL_Init and without a window of the game's own.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message.c_str(), nullptr) == 0;
}

} // namespace engine
