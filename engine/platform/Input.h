#pragma once
// Input: the touches, pointer and keys that the game reads, the same for every device. The
// backends feed device-neutral events (mouse, touchscreen fingers, keyboard, gamepad, focus, text)
// whenever they arrive; BeginFrame turns everything fed since the previous frame into this
// frame's state, which then stays fixed until the next BeginFrame.
//
// Positions are screen pixels: x to the right and y DOWN from the top-left corner, as SDL gives
// them; the camera turns them into world points.
//
// Touch phases follow the mobile engines the game was designed for. A finger that went down
// since the last frame is Began; one the device reported moving is Moved (also when it came back
// to where it was); one held still is Stationary. A lifted finger is Ended and a cancelled one
// Cancelled, each reported for exactly one frame, and in that frame it still counts in
// TouchCount(); the frame after, it is gone. Every transition is shown for at least one frame: a
// finger pressed and lifted between two frames is Began in the first and Ended in the next.
//
// Three kinds of device make touches: the left mouse button, each touchscreen finger, and a
// virtual finger that the keyboard and the gamepad drive. The virtual finger is down while any
// of its controls is held: Space or the pad's A button, or a direction (arrows, WASD, the d-pad,
// the left stick out of its dead zone); the directions move it at a steady speed, and releasing
// the last control lifts it. It is held to an area of the screen (the whole screen unless the
// game names one, such as its play area), and the game may park it (at the ship): while up it
// waits there, so the next press starts there, and when it lifts it lifts there, so a ship that
// flies to the finger stops where it is instead of gliding on. While the player types into a
// text field the keyboard types and leaves the finger alone, and while the UI's focus takes the
// keys (a panel is open) neither the keyboard nor the pad moves it. Which keys and pad buttons fly
// and fire is the controls table's (Controls). When several devices are down, the one
// that went down most recently owns the first touch; the fingers of one touchscreen keep the order
// in which they went down.
//
// Key mapping: the keys and pad buttons fed turn into the controls they are bound to at once,
// as feeding calls of their own (ControlKey, ControlPad: this control is now held, or no longer
// held, by the keyboard or by the pad), which is what the game reads through ControlHeld and
// ControlPressed and the virtual finger flies by. A replay keeps those calls, so it plays
// alike whatever the bindings of the machine that plays it: while it plays, mapping is off and
// the keys it feeds only count as keys.
//
// Capture: the settings' "press a key for ..." screen asks for the next key or pad button to go
// down. While a capture runs, every key and button that goes down is kept from its controls
// until it is released, and the first is handed to the screen.
//
// The window going to the background (losing the focus, minimised or hidden) and coming back
// is reported for one frame, as the application-pause hook wants it; a change that is undone
// before the next frame is not reported. Going to the background cancels every touch and
// releases every key and pad button, so nothing stays stuck down while the player is away.

#include "engine/platform/Controls.h"
#include "engine/platform/InputKeys.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// The device behind a touch.
enum class TouchSource { Mouse, Finger, Virtual };

struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ScreenPoint&) const = default;
};

struct Touch {
    ScreenPoint position; // screen px, y down
    TouchPhase phase = TouchPhase::Ended;
    TouchSource source = TouchSource::Mouse;
    int64_t fingerId = 0; // the touchscreen's finger id; 0 for the mouse and the virtual finger
};

// One call that fed the input from outside the game, as a replay keeps it: the device call and
// its arguments (a finger or key in `id`, a down flag or a height in `flag`, a position or a
// stick deflection in x and y). Typed text is never among them.
enum class InputFeedKind : uint8_t {
    MouseButton = 1, // flag: down; x, y
    MouseMove,       // x, y
    TouchDown,       // id: finger; x, y
    TouchMove,
    TouchUp,
    TouchCancel, // id: finger
    CancelAllTouches,
    Key,       // id: key; flag: down
    PadButton, // id: button; flag: down
    PadAxis,   // id: axis; x: value
    PadReset,
    Focus, // flag
    Shown, // flag
    Quit,
    ScreenSize, // id: width; flag: height
    // The replay's own events take the numbers in between.
    ControlKey = 28, // id: control; flag: held by the keyboard
    ControlPad,      // id: control; flag: held by the pad
};

struct InputFeed {
    InputFeedKind kind = InputFeedKind::Quit;
    int64_t id = 0;
    int64_t flag = 0;
    float x = 0;
    float y = 0;
};

class Input {
public:
    // The virtual finger's speed in screen heights per second, so it feels the same at any size.
    static constexpr float DefaultVirtualFingerSpeed = 1.0f;
    // Stick deflections below this are rest; above it the range is stretched back to 0..1.
    static constexpr float StickDeadZone = 0.2f;
    // Text typed in one frame beyond this many bytes is dropped.
    static constexpr size_t MaxTextPerFrame = 4096;

    Input();

    // --- Feeding (any time between frames) ---

    // The drawing surface in pixels (at least 1 x 1). The virtual finger keeps its relative place.
    void SetScreenSize(int width, int height);
    void SetVirtualFingerSpeed(float screenHeightsPerSecond);
    // The rectangle (screen px, corners in any order) that the virtual finger is held to, always
    // within the screen.
    void SetVirtualFingerArea(ScreenPoint a, ScreenPoint b);
    // Where the virtual finger waits while it is up and where it lifts (held to its area). While
    // it is down it stays under the keys' control.
    void ParkVirtualFinger(ScreenPoint p);
    // The game lets go of the virtual finger: the whole screen is its area again, and it is no
    // longer parked.
    void FreeVirtualFinger();
    // While a text field takes the typing, the keyboard does not drive the virtual finger.
    void SetTextEntry(bool typing);
    // While the UI's focus takes the keys, neither the keyboard nor the pad drives it.
    void SetFocusKeys(bool focusTakesKeys);

    // The table of which keys and pad buttons do what. A new table takes effect at once: the
    // keys and buttons held now count for the controls they are bound to in it.
    void SetControls(const Controls& controls);
    const Controls& controls() const { return controls_; }
    // Off while a replay plays: keys and pad buttons fed no longer map to controls (the replay
    // feeds the controls it recorded).
    void SetKeyMapping(bool on);

    // Asks for the next key or pad button that goes down (see Capture above), forgetting what
    // an earlier capture caught.
    void BeginCapture();
    void EndCapture();
    bool Capturing() const { return capturing_; }
    // What the capture caught, from the frame after it went down.
    std::optional<InputKey> CapturedKey() const { return frameCapturedKey_; }
    std::optional<GamepadButton> CapturedPad() const { return frameCapturedPad_; }

    // The left mouse button; other buttons are not touches.
    void MouseButton(bool down, float x, float y);
    // Moves the pointer, and the mouse's touch while the button is down.
    void MouseMove(float x, float y);

    // Touchscreen fingers. A second Down for a finger that is already down moves it; Move and Up
    // for a finger that is not down are ignored.
    void TouchDown(int64_t fingerId, float x, float y);
    void TouchMove(int64_t fingerId, float x, float y);
    void TouchUp(int64_t fingerId, float x, float y);
    // The system took the finger away (a gesture, a call): it ends as Cancelled.
    void TouchCancel(int64_t fingerId);
    // Cancels every touch that is down, of every device.
    void CancelAllTouches();

    void Key(InputKey key, bool down);
    void PadButton(GamepadButton button, bool down);
    // Stick deflection from -1 to 1 (y positive is down, as on screen); clamped, NaN reads 0.
    void PadAxis(GamepadAxis axis, float value);
    // A pad was unplugged: its buttons are released and the stick centred.
    void PadReset();
    // A control comes to be held or no longer held by the keyboard or by the pad (fed by the
    // key mapping, or by a replay).
    void ControlKey(Control control, bool held);
    void ControlPad(Control control, bool held);

    // UTF-8 text typed for the input field.
    void Text(std::string_view utf8);
    // Window focus, and whether the window is on screen (false while minimised or hidden).
    // Without either the app is in the background.
    void Focus(bool focused);
    void Shown(bool shown);
    void RequestQuit();

    // Hears every feeding call made from outside (not the ones the input makes of itself, and
    // never typed text), as it is made; a screen size only when it changes. Empty: none.
    void SetTap(std::function<void(const InputFeed&)> tap) { tap_ = std::move(tap); }
    // Makes the feeding call a tap heard.
    void Feed(const InputFeed& feed);

    // Turns what was fed since the last frame into this frame's state. dtSeconds is the real,
    // unscaled frame time (the virtual finger moves while the game is paused too).
    void BeginFrame(double dtSeconds);

    // --- Reading (fixed during a frame) ---

    // Touches this frame, the lifted and cancelled ones of this frame included.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    // Touch `index` in priority order; an index out of range reads as a lifted
    // mouse finger at the pointer, so a careless read never sees a finger down.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& Touches() const { return touches_; }
    // The touch that steers: GetTouch(0). With no touch it is a lifted finger at the pointer.
    Touch FirstTouch() const { return GetTouch(0); }

    // Whether the first touch is down (Began, Moved or Stationary).
    bool PointerDown() const;
    // The first touch's position, or where the mouse last was when there is no touch.
    ScreenPoint PointerPosition() const;
    // The first touch began this frame / ended this frame (a cancel is not a release).
    bool PointerPressed() const;
    bool PointerReleased() const;

    // --- What the fixed ticks read ---
    // Fixed steps do not come every frame (at 60 frames a second with 0.02 s steps, one frame in
    // six has none, and a paused game has none at all), so a fixed tick that read this frame's
    // touches would miss what a finger did in a frame without one. These touches hold it until
    // the next fixed steps have run: each touch of this frame, with the phase that matters most
    // since then (an end or a cancel, else a press, else a move, else held still), at its latest
    // place, and after them the touches that ended since (newest first). In a frame after fixed
    // steps they are this frame's touches.
    int FixedTouchCount() const { return static_cast<int>(fixedTouches_.size()); }
    // As GetTouch reads: out of range, a lifted mouse finger at the pointer.
    Touch FixedTouch(int index) const;
    Touch FirstFixedTouch() const { return FixedTouch(0); }
    // The frame's fixed steps have read the touches (or a service held the frame, whose input is
    // the service's): the next frame's fixed view starts afresh.
    void FixedStepsDone() { fixedStepsDone_ = true; }

    bool KeyHeld(InputKey key) const;
    // The key went down since the last frame (also when it was already released again).
    bool KeyPressed(InputKey key) const;
    bool PadHeld(GamepadButton button) const;
    bool PadPressed(GamepadButton button) const;

    // A key or pad button of the control is held / went down since the last frame. For the four
    // directions the left stick counts too: pushed past half way towards one, it presses it once
    // (and holds it while it stays there).
    bool ControlHeld(Control control) const;
    bool ControlPressed(Control control) const;
    // Whether the player is working the game with keys or a pad rather than a pointer: set by
    // a key or pad press (or the stick leaving its rest), cleared by a mouse move or press or a
    // touch. The UI shows its focus ring while it is set.
    bool UsingKeys() const { return usingKeys_; }

    // Text typed since the last frame.
    const std::string& TypedText() const { return frameText_; }
    bool HasFocus() const { return focused_; }
    // Set in the frame after the app went to the background (true) or came back (false); the
    // core delivers the application-pause hook from it.
    std::optional<bool> BackgroundChange() const { return frameBackgroundChange_; }
    // Set once a quit was asked for; stays set.
    bool QuitRequested() const { return quit_; }

    ScreenPoint VirtualFingerPosition() const { return virtualPosition_; }
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }

private:
    enum class EventType { Down, Move, Up, Cancel };
    struct Event {
        EventType type;
        ScreenPoint position;
        uint64_t order;
    };
    // One finger of one device, from its press until the frame that reports its end.
    struct Contact {
        TouchSource source;
        int64_t id;
        bool fedDown = false;       // state after every event fed so far
        std::vector<Event> pending; // fed since the last frame, oldest first
        bool down = false;          // state as of this frame
        bool shown = false;         // reported this frame
        ScreenPoint position;
        TouchPhase phase = TouchPhase::Ended;
        uint64_t beganOrder = 0;
    };
    // A contact queues at most this many presses and releases; a press beyond it is dropped
    // with everything up to its release, so the frames never fall far behind the device.
    static constexpr size_t MaxPendingTransitions = 8;

    Contact* Find(TouchSource source, int64_t id);
    Contact& FindOrAdd(TouchSource source, int64_t id);
    void Press(TouchSource source, int64_t id, ScreenPoint position);
    void Move(TouchSource source, int64_t id, ScreenPoint position);
    void Release(TouchSource source, int64_t id, ScreenPoint position, EventType type);
    bool KeyboardDrives() const { return !textEntry_ && !focusKeys_; }
    bool PadDrives() const { return !focusKeys_; }
    bool KeyHeldFor(Control control) const;
    void MapControls();
    // The control comes to be held or no longer held by the device whose table `heldBy` is.
    void HoldControl(InputFeedKind kind, std::array<bool, Controls::kCount>& heldBy,
                     Control control, bool held);
    std::optional<Control> StickDirection() const;
    bool VirtualFingerWanted() const;
    void UpdateVirtualFinger();
    void StepVirtualFinger(double dtSeconds);
    void UpdateBackground();
    void LatchFixedTouches();
    ScreenPoint Clamp(ScreenPoint p) const;
    static void Advance(Contact& contact);

    // Tells the tap of a feeding call made from outside; calls the input makes of itself while
    // one runs are not told.
    class TapScope {
    public:
        TapScope(Input& input, const InputFeed& feed);
        ~TapScope() { input_.inFeed_ = outer_; }

    private:
        Input& input_;
        bool outer_;
    };
    std::function<void(const InputFeed&)> tap_;
    bool inFeed_ = false;

    int width_ = 1920;
    int height_ = 1080;
    float virtualSpeed_ = DefaultVirtualFingerSpeed;
    uint64_t order_ = 0;
    std::vector<Contact> contacts_;
    std::vector<Touch> touches_;
    // The fixed ticks' touches (see FixedTouch), and room to build the next frame's.
    std::vector<Touch> fixedTouches_;
    std::vector<Touch> fixedScratch_;
    bool fixedStepsDone_ = true;
    // Ended touches kept for the fixed ticks beyond this many are dropped, oldest first, so
    // taps while the game is paused cannot pile up.
    static constexpr size_t MaxFixedEndedTouches = 16;
    ScreenPoint mousePosition_;
    ScreenPoint virtualPosition_;
    bool hasArea_ = false;
    ScreenPoint areaMin_;
    ScreenPoint areaMax_;
    bool parked_ = false;
    ScreenPoint parkedAt_;
    bool textEntry_ = false;
    bool focusKeys_ = false;
    Controls controls_;
    // Which device was used last: the order number of the last key or pad press and of the last
    // pointer event, fed since the previous frame.
    uint64_t keysUsedAt_ = 0;
    uint64_t pointerUsedAt_ = 0;
    bool usingKeys_ = false;
    std::optional<Control> stickHeld_;    // the direction the stick points past half way
    std::optional<Control> stickPressed_; // ... when it came there this frame

    static constexpr size_t KeyCount = static_cast<size_t>(InputKey::Count);
    static constexpr size_t PadCount = static_cast<size_t>(GamepadButton::Count);
    std::array<bool, KeyCount> keyHeld_{};
    std::array<bool, KeyCount> keyPressedPending_{};
    std::array<bool, KeyCount> keyPressed_{};
    std::array<bool, PadCount> padHeld_{};
    std::array<bool, PadCount> padPressedPending_{};
    std::array<bool, PadCount> padPressed_{};
    // Kept from their controls by a capture until released.
    std::array<bool, KeyCount> keySwallowed_{};
    std::array<bool, PadCount> padSwallowed_{};
    bool mapping_ = true;
    bool capturing_ = false;
    std::optional<InputKey> capturedKey_;
    std::optional<GamepadButton> capturedPad_;
    std::optional<InputKey> frameCapturedKey_;
    std::optional<GamepadButton> frameCapturedPad_;

    static constexpr size_t ControlCount = Controls::kCount;
    std::array<bool, ControlCount> controlByKey_{};
    std::array<bool, ControlCount> controlByPad_{};
    std::array<bool, ControlCount> controlPressedPending_{};
    std::array<bool, ControlCount> controlPressed_{};
    float stickX_ = 0.0f;
    float stickY_ = 0.0f;

    std::string pendingText_;
    std::string frameText_;
    bool focused_ = true;
    bool shown_ = true;
    bool background_ = false;         // as fed so far
    bool reportedBackground_ = false; // as last reported by a frame
    std::optional<bool> frameBackgroundChange_;
    bool quit_ = false;
};

} // namespace engine
