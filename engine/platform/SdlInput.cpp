/*
 * Turns each SDL event into at most one call on Input: Feed picks a branch by event type, KeyFor
 * and ButtonFor map SDL codes to the engine's own, and positions are scaled on the way. Feed's
 * result says that the event was of a kind handled here, so unmapped keys, extra mouse buttons and
 * dropped duplicates still give true. The state kept between events is the pixel scale, which
 * applies to mouse positions alone, and the list of open gamepads, which the added and removed
 * events keep up to date and the destructor closes.
 */
#include "engine/platform/SdlInput.h"

#include "engine/base/Log.h"
#include "engine/platform/Input.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace engine {

namespace {

// Keys by their place on the keyboard, so WASD sits under the left hand on every layout.
std::optional<InputKey> KeyFor(SDL_Scancode code) {
    // The table is built on the first call and kept for the life of the process; later calls only
    // index it. Scancodes that are not set here stay empty and read as no key.
    static const auto table = [] {
        std::array<std::optional<InputKey>, SDL_NUM_SCANCODES> keys{};
        const auto set = [&keys](SDL_Scancode at, std::string_view name) {
            keys[at] = InputKeys::KeyFromName(name);
        };
        // SDL numbers the letters A to Z without gaps, so i = 22 gives both the scancode of W and
        // the name "W".
        for (int i = 0; i < 26; ++i) {
            set(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), std::string(1, char('A' + i)));
        }
        // SDL counts the digits from 1 to 9, then 0.
        for (int i = 0; i < 10; ++i) {
            // The modulo wraps the last step: i = 0 gives "1" and i = 9 gives 10 % 10 = "0". The
            // keypad block runs in the same order, so one index serves both rows.
            const std::string digit(1, char('0' + (i + 1) % 10));
            set(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), digit);
            set(static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i), "Keypad " + digit);
        }
        keys[SDL_SCANCODE_LEFT] = InputKey::Left;
        keys[SDL_SCANCODE_RIGHT] = InputKey::Right;
        keys[SDL_SCANCODE_UP] = InputKey::Up;
        keys[SDL_SCANCODE_DOWN] = InputKey::Down;
        keys[SDL_SCANCODE_SPACE] = InputKey::Space;
        keys[SDL_SCANCODE_RETURN] = InputKey::Enter;
        // Both Enter keys share one engine key, so the game cannot tell them apart.
        keys[SDL_SCANCODE_KP_ENTER] = InputKey::Enter;
        keys[SDL_SCANCODE_ESCAPE] = InputKey::Escape;
        keys[SDL_SCANCODE_BACKSPACE] = InputKey::Backspace;
        keys[SDL_SCANCODE_TAB] = InputKey::Tab;
        keys[SDL_SCANCODE_LSHIFT] = InputKey::LeftShift;
        keys[SDL_SCANCODE_RSHIFT] = InputKey::RightShift;
        keys[SDL_SCANCODE_LCTRL] = InputKey::LeftCtrl;
        keys[SDL_SCANCODE_RCTRL] = InputKey::RightCtrl;
        keys[SDL_SCANCODE_LALT] = InputKey::LeftAlt;
        keys[SDL_SCANCODE_RALT] = InputKey::RightAlt;
        return keys;
    }();
    // The scancode comes straight from an event, so it is checked against the table's size before
    // it is used as an index.
    return code >= 0 && code < SDL_NUM_SCANCODES ? table[code] : std::nullopt;
}

// Buttons outside this list, such as the guide button, give no value, and Feed then passes nothing
// on.
std::optional<GamepadButton> ButtonFor(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B:
        return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_Y:
        return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_START:
        return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return GamepadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_X:
        return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_BACK:
        return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return GamepadButton::RightStick;
    default:
        return std::nullopt;
    }
}

// The finite test refuses infinity as well as NaN. A zero scale would collapse every mouse
// position to 0 and a negative one would mirror it.
float ValidScale(float s) {
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

} // namespace

// Each entry stands for exactly one open reference, because Feed gives back the second one it gets
// for a known pad, so one close per entry is enough.
SdlInput::~SdlInput() {
    for (SDL_GameController* pad : pads_)
        SDL_GameControllerClose(pad);
}

void SdlInput::SetPixelScale(float x, float y) {
    scaleX_ = ValidScale(x);
    scaleY_ = ValidScale(y);
}

bool SdlInput::Feed(const SDL_Event& event, Input& input) {
    // Read again for each event, so finger positions follow a change of the screen size.
    const float width = static_cast<float>(input.ScreenWidth());
    const float height = static_cast<float>(input.ScreenHeight());
    switch (event.type) {
    case SDL_QUIT:
        input.RequestQuit();
        return true;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input.Focus(false);
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            input.Focus(true);
            return true;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            input.Shown(false);
            return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            input.Shown(true);
            return true;
        default:
            return false;
        }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID) return true;
        if (event.button.button == SDL_BUTTON_LEFT) {
            input.MouseButton(event.type == SDL_MOUSEBUTTONDOWN,
                              static_cast<float>(event.button.x) * scaleX_,
                              static_cast<float>(event.button.y) * scaleY_);
        }
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
        input.MouseMove(static_cast<float>(event.motion.x) * scaleX_,
                        static_cast<float>(event.motion.y) * scaleY_);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
        // A finger at 0.25 on a screen 1280 wide lands at 320. The pixel scale is left out, since
        // the result is already in the units of Input's screen size.
        const float x = event.tfinger.x * width;
        const float y = event.tfinger.y * height;
        const int64_t id = event.tfinger.fingerId;
        if (event.type == SDL_FINGERDOWN) {
            input.TouchDown(id, x, y);
        } else if (event.type == SDL_FINGERMOTION) {
            input.TouchMove(id, x, y);
        } else {
            input.TouchUp(id, x, y);
        }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // SDL repeats the key-down event while a key is held. Only the first is passed on, so
        // holding a key does not look like pressing it again and again.
        if (event.key.repeat) return true;
        if (auto key = KeyFor(event.key.keysym.scancode)) {
            input.Key(*key, event.type == SDL_KEYDOWN);
        }
        return true;
    case SDL_TEXTINPUT:
        // Typed text is an event of its own, apart from the key events, so one letter can reach
        // Input both as a key and as text.
        input.Text(event.text.text);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (auto button = ButtonFor(event.cbutton.button)) {
            input.PadButton(*button, event.type == SDL_CONTROLLERBUTTONDOWN);
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        // Raw stick values run from -32768 to 32767, so full right gives exactly 1, 16384 about
        // 0.5 and full left about -1.00003. Axes other than the left stick's are dropped.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            input.PadAxis(GamepadAxis::LeftX, static_cast<float>(event.caxis.value) / 32767.0f);
        } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            input.PadAxis(GamepadAxis::LeftY, static_cast<float>(event.caxis.value) / 32767.0f);
        }
        return true;
    case SDL_CONTROLLERDEVICEADDED: {
        // `which` is a device index here; SDL_GameControllerOpen on an already open pad hands
        // back the same controller with one more reference, so it is only opened once.
        SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
        if (!pad) {
            Log::Warning(std::string("gamepad could not be opened: ") + SDL_GetError());
            return true;
        }
        for (SDL_GameController* open : pads_) {
            if (open == pad) {
                // Gives back the extra reference; otherwise the single close on removal would
                // leave the controller open.
                SDL_GameControllerClose(pad);
                return true;
            }
        }
        pads_.push_back(pad);
        // SDL may know no name and return null, which must not be appended to a std::string.
        const char* name = SDL_GameControllerName(pad);
        Log::Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        // `which` is the joystick instance id here.
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
                SDL_GameControllerClose(*it);
                // Erasing invalidates the iterator, so the loop has to stop here. No pad is listed
                // twice, so there is no further match to look for.
                pads_.erase(it);
                break;
            }
        }
        // Runs on every removal, even when other pads stay open or no listed pad matched; the call
        // names no particular pad.
        input.PadReset();
        Log::Info("gamepad disconnected");
        return true;
    default:
        return false;
    }
}

} // namespace engine
