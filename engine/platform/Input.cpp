/*
 * Turns calls from the mouse, fingers, keyboard and pad into a steady picture for each frame.
 * Feeding calls update what is held at once and queue presses, moves and releases on contacts;
 * BeginFrame then steps the virtual finger, advances the contacts, orders the touches and
 * publishes the pending presses. Keys and buttons become controls in MapControls, and held
 * controls or the stick drive the virtual finger, which is queued like any other contact. One
 * rising counter, order_, numbers events across the devices, so a larger number means later.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// NaN would pass through std::clamp unchanged and stay in the stored positions, so it is turned
// into 0 on entry, as is infinity.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// Stick deflection with the dead zone taken out and the rest stretched back to 0..1.
float StickValue(float v) {
    // With a dead zone of 0.2, say, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. Values just outside the
    // zone start near 0 instead of jumping to 0.2, and the sign is put back at the end.
    const float magnitude = std::fabs(v);
    if (magnitude <= Input::StickDeadZone) return 0.0f;
    const float scaled = (magnitude - Input::StickDeadZone) / (1.0f - Input::StickDeadZone);
    return std::copysign(std::min(scaled, 1.0f), v);
}

size_t Index(InputKey key) {
    return static_cast<size_t>(key);
}
size_t Index(GamepadButton button) {
    return static_cast<size_t>(button);
}

bool IsDown(TouchPhase phase) {
    return phase == TouchPhase::Began || phase == TouchPhase::Moved ||
           phase == TouchPhase::Stationary;
}

// What a fixed tick is told a touch did since the last fixed steps, `before` having been
// told for the frames before this one and `now` being this frame's phase: an end, a cancel or a
// new press stands; otherwise a press or a move not yet read stays.
TouchPhase LatchedPhase(TouchPhase before, TouchPhase now) {
    if (!IsDown(now) || now == TouchPhase::Began || !IsDown(before)) {
        return now;
    }
    // A press followed by frames of Moved and Stationary still reads Began, so a fixed tick that
    // comes late does not miss it.
    if (before == TouchPhase::Began) {
        return TouchPhase::Began;
    }
    return before == TouchPhase::Moved ? TouchPhase::Moved : now;
}

} // namespace

// Only the outermost feeding call reaches the tap, and it does so before that call changes any
// state. Calls made from inside, such as the CancelAllTouches that follows a lost focus, stay
// unreported: feeding the outer call again repeats them by itself.
Input::TapScope::TapScope(Input& input, const InputFeed& feed)
    : input_(input), outer_(input.inFeed_) {
    if (!outer_ && input.tap_) {
        input.tap_(feed);
    }
    input.inFeed_ = true;
}

// The counterpart of the tap: it turns a reported feed back into the call it came from. Ids of
// keys, buttons and controls are checked before the cast, because they index arrays further on.
void Input::Feed(const InputFeed& feed) {
    const bool flag = feed.flag != 0;
    switch (feed.kind) {
    case InputFeedKind::MouseButton:
        MouseButton(flag, feed.x, feed.y);
        break;
    case InputFeedKind::MouseMove:
        MouseMove(feed.x, feed.y);
        break;
    case InputFeedKind::TouchDown:
        TouchDown(feed.id, feed.x, feed.y);
        break;
    case InputFeedKind::TouchMove:
        TouchMove(feed.id, feed.x, feed.y);
        break;
    case InputFeedKind::TouchUp:
        TouchUp(feed.id, feed.x, feed.y);
        break;
    case InputFeedKind::TouchCancel:
        TouchCancel(feed.id);
        break;
    case InputFeedKind::CancelAllTouches:
        CancelAllTouches();
        break;
    case InputFeedKind::Key:
        if (feed.id >= 0 && feed.id < static_cast<int64_t>(InputKey::Count)) {
            Key(static_cast<InputKey>(feed.id), flag);
        }
        break;
    case InputFeedKind::PadButton:
        if (feed.id >= 0 && feed.id < static_cast<int64_t>(GamepadButton::Count)) {
            PadButton(static_cast<GamepadButton>(feed.id), flag);
        }
        break;
    case InputFeedKind::PadAxis:
        PadAxis(feed.id == 0 ? GamepadAxis::LeftX : GamepadAxis::LeftY, feed.x);
        break;
    case InputFeedKind::PadReset:
        PadReset();
        break;
    case InputFeedKind::Focus:
        Focus(flag);
        break;
    case InputFeedKind::Shown:
        Shown(flag);
        break;
    case InputFeedKind::Quit:
        RequestQuit();
        break;
    case InputFeedKind::ScreenSize:
        // This kind carries the width in id and the height in flag, matching what SetScreenSize
        // reports.
        SetScreenSize(static_cast<int>(feed.id), static_cast<int>(feed.flag));
        break;
    case InputFeedKind::ControlKey:
    case InputFeedKind::ControlPad:
        if (feed.id >= 0 && feed.id < static_cast<int64_t>(Control::Count)) {
            const auto control = static_cast<Control>(feed.id);
            if (feed.kind == InputFeedKind::ControlKey) {
                ControlKey(control, flag);
            } else {
                ControlPad(control, flag);
            }
        }
        break;
    }
}

Input::Input() {
    virtualPosition_ = {width_ * 0.5f, height_ * 0.5f};
}

void Input::SetScreenSize(int width, int height) {
    // At least 1 each way, since the sizes are divisors at the next change.
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::optional<TapScope> scope;
    // An unchanged size is not reported to the tap.
    if (width != width_ || height != height_) {
        scope.emplace(*this, InputFeed{InputFeedKind::ScreenSize, width, height});
    }
    // Keeps the finger at the same fraction of the screen: x = 200 of 800 becomes 400 of 1600.
    // This has to run while width_ and height_ still hold the old size.
    virtualPosition_.x = static_cast<float>(double(virtualPosition_.x) * width / width_);
    virtualPosition_.y = static_cast<float>(double(virtualPosition_.y) * height / height_);
    width_ = width;
    height_ = height;
    virtualPosition_ = Clamp(virtualPosition_);
}

void Input::SetVirtualFingerSpeed(float screenHeightsPerSecond) {
    virtualSpeed_ = std::max(Finite(screenHeightsPerSecond), 0.0f);
}

// The corners may come in any order; they are sorted here so that Clamp gets a lower and an upper
// bound.
void Input::SetVirtualFingerArea(ScreenPoint a, ScreenPoint b) {
    hasArea_ = true;
    areaMin_ = {std::min(Finite(a.x), Finite(b.x)), std::min(Finite(a.y), Finite(b.y))};
    areaMax_ = {std::max(Finite(a.x), Finite(b.x)), std::max(Finite(a.y), Finite(b.y))};
    virtualPosition_ = Clamp(virtualPosition_);
}

void Input::FreeVirtualFinger() {
    hasArea_ = false;
    parked_ = false;
}

void Input::ParkVirtualFinger(ScreenPoint p) {
    parked_ = true;
    parkedAt_ = Clamp(p);
    const Contact* c = Find(TouchSource::Virtual, 0);
    // A finger that is down keeps its place. It goes to the parking spot when UpdateVirtualFinger
    // releases it.
    if (!c || !c->fedDown) virtualPosition_ = parkedAt_;
}

void Input::SetTextEntry(bool typing) {
    if (typing == textEntry_) return;
    textEntry_ = typing;
    UpdateVirtualFinger();
}

void Input::SetFocusKeys(bool focusTakesKeys) {
    if (focusTakesKeys == focusKeys_) return;
    focusKeys_ = focusTakesKeys;
    UpdateVirtualFinger();
}

ScreenPoint Input::Clamp(ScreenPoint p) const {
    const float width = static_cast<float>(width_);
    const float height = static_cast<float>(height_);
    float left = 0, top = 0, right = width, bottom = height;
    if (hasArea_) {
        // The area as far as it lies on the screen; one wholly off it shrinks to the nearest edge.
        left = std::clamp(areaMin_.x, 0.0f, width);
        top = std::clamp(areaMin_.y, 0.0f, height);
        // Using left as the lower bound keeps right from falling below it, which std::clamp
        // requires. On a screen 800 wide, an area from 900 to 1000 gives 800 for both.
        right = std::clamp(areaMax_.x, left, width);
        bottom = std::clamp(areaMax_.y, top, height);
    }
    return {std::clamp(Finite(p.x), left, right), std::clamp(Finite(p.y), top, bottom)};
}

// The pointer must not be kept past a FindOrAdd or a BeginFrame, which add and erase contacts.
Input::Contact* Input::Find(TouchSource source, int64_t id) {
    for (Contact& c : contacts_) {
        if (c.source == source && c.id == id) return &c;
    }
    return nullptr;
}

Input::Contact& Input::FindOrAdd(TouchSource source, int64_t id) {
    if (Contact* c = Find(source, id)) return *c;
    Contact& c = contacts_.emplace_back();
    c.source = source;
    c.id = id;
    return c;
}

void Input::Press(TouchSource source, int64_t id, ScreenPoint position) {
    Contact& c = FindOrAdd(source, id);
    // A second press without a release counts as a move, so a contact never has two presses in a
    // row in its queue.
    if (c.fedDown) {
        Move(source, id, position);
        return;
    }
    // Bounds the queue when feeds arrive without frames. A press over the limit leaves fedDown
    // false, so Move and Release ignore the rest of that touch too. Releases are not limited, so a
    // press that was accepted also gets its end.
    const auto transitions = std::count_if(c.pending.begin(), c.pending.end(), [](const Event& e) {
        return e.type != EventType::Move;
    });
    if (static_cast<size_t>(transitions) >= MaxPendingTransitions) return;
    // fedDown is the state after everything fed so far, while down is the state the frames have
    // reached; they differ as long as a press or release is queued.
    c.fedDown = true;
    c.pending.push_back({EventType::Down, position, ++order_});
}

void Input::Move(TouchSource source, int64_t id, ScreenPoint position) {
    Contact* c = Find(source, id);
    if (!c || !c->fedDown) return;
    // Moves between two presses or releases collapse into the last one.
    if (!c->pending.empty() && c->pending.back().type == EventType::Move) {
        c->pending.back().position = position;
        return;
    }
    c->pending.push_back({EventType::Move, position, ++order_});
}

void Input::Release(TouchSource source, int64_t id, ScreenPoint position, EventType type) {
    Contact* c = Find(source, id);
    if (!c || !c->fedDown) return;
    c->fedDown = false;
    c->pending.push_back({type, position, ++order_});
}

void Input::MouseButton(bool down, float x, float y) {
    const TapScope scope(*this, {InputFeedKind::MouseButton, 0, down, x, y});
    mousePosition_ = {Finite(x), Finite(y)};
    // BeginFrame compares this mark with keysUsedAt_ to tell whether keys or pointer were used
    // last.
    pointerUsedAt_ = ++order_;
    if (down) {
        Press(TouchSource::Mouse, 0, mousePosition_);
    } else {
        Release(TouchSource::Mouse, 0, mousePosition_, EventType::Up);
    }
}

void Input::MouseMove(float x, float y) {
    const TapScope scope(*this, {InputFeedKind::MouseMove, 0, 0, x, y});
    const ScreenPoint to{Finite(x), Finite(y)};
    // A move event that repeats the old position does not count as using the pointer, so it cannot
    // take over from the keys.
    if (to != mousePosition_) pointerUsedAt_ = ++order_;
    mousePosition_ = to;
    Move(TouchSource::Mouse, 0, mousePosition_);
}

void Input::TouchDown(int64_t fingerId, float x, float y) {
    const TapScope scope(*this, {InputFeedKind::TouchDown, fingerId, 0, x, y});
    pointerUsedAt_ = ++order_;
    Press(TouchSource::Finger, fingerId, {Finite(x), Finite(y)});
}

void Input::TouchMove(int64_t fingerId, float x, float y) {
    const TapScope scope(*this, {InputFeedKind::TouchMove, fingerId, 0, x, y});
    Move(TouchSource::Finger, fingerId, {Finite(x), Finite(y)});
}

void Input::TouchUp(int64_t fingerId, float x, float y) {
    const TapScope scope(*this, {InputFeedKind::TouchUp, fingerId, 0, x, y});
    Release(TouchSource::Finger, fingerId, {Finite(x), Finite(y)}, EventType::Up);
}

void Input::TouchCancel(int64_t fingerId) {
    const TapScope scope(*this, {InputFeedKind::TouchCancel, fingerId});
    Contact* c = Find(TouchSource::Finger, fingerId);
    if (!c) return;
    // A cancel brings no position of its own, so it takes the last one queued, or the one last
    // shown when nothing is queued.
    ScreenPoint last = c->position;
    for (const Event& e : c->pending)
        last = e.position;
    Release(TouchSource::Finger, fingerId, last, EventType::Cancel);
}

void Input::CancelAllTouches() {
    const TapScope scope(*this, {InputFeedKind::CancelAllTouches});
    // Covers the mouse and the virtual finger as well. Contacts already released keep the end they
    // have queued.
    for (Contact& c : contacts_) {
        if (!c.fedDown) continue;
        ScreenPoint last = c.position;
        for (const Event& e : c.pending)
            last = e.position;
        c.fedDown = false;
        c.pending.push_back({EventType::Cancel, last, ++order_});
    }
}

// Keyboard and pad are gated separately here; ControlHeld reads the same two arrays without the
// gates.
bool Input::KeyHeldFor(Control control) const {
    const auto i = static_cast<size_t>(control);
    return (KeyboardDrives() && controlByKey_[i]) || (PadDrives() && controlByPad_[i]);
}

void Input::SetControls(const Controls& controls) {
    controls_ = controls;
    MapControls();
}

// With mapping off, Key and PadButton no longer change controls, which then come from ControlKey
// and ControlPad alone. That keeps a feed holding both kinds from applying a control twice.
void Input::SetKeyMapping(bool on) {
    mapping_ = on;
    MapControls();
}

void Input::MapControls() {
    if (!mapping_) return;
    for (size_t i = 0; i < ControlCount; ++i) {
        const auto control = static_cast<Control>(i);
        // A control is held while at least one of its keys is. With Left and A both down, letting
        // go of A changes nothing and feeds nothing. A swallowed key counts as not held.
        bool byKey = false;
        for (InputKey k : controls_[control].keys) {
            byKey = byKey || (keyHeld_[Index(k)] && !keySwallowed_[Index(k)]);
        }
        bool byPad = false;
        for (GamepadButton b : controls_[control].pads) {
            byPad = byPad || (padHeld_[Index(b)] && !padSwallowed_[Index(b)]);
        }
        if (byKey != controlByKey_[i]) ControlKey(control, byKey);
        if (byPad != controlByPad_[i]) ControlPad(control, byPad);
    }
}

void Input::ControlKey(Control control, bool held) {
    HoldControl(InputFeedKind::ControlKey, controlByKey_, control, held);
}

void Input::ControlPad(Control control, bool held) {
    HoldControl(InputFeedKind::ControlPad, controlByPad_, control, held);
}

void Input::HoldControl(InputFeedKind kind, std::array<bool, ControlCount>& heldBy, Control control,
                        bool held) {
    const TapScope scope(*this, {kind, static_cast<int64_t>(control), held});
    if (control == Control::Count) return;
    const auto i = static_cast<size_t>(control);
    // Tested before the new state is written: a press counts only when neither keyboard nor pad
    // held the control. Space followed by pad A is thus one press of Fire.
    if (held && !controlByKey_[i] && !controlByPad_[i]) controlPressedPending_[i] = true;
    heldBy[i] = held;
    UpdateVirtualFinger();
}

// Keys already down are not captured, because Key takes only a fresh press; the one that opened
// the capture keeps its normal effect.
void Input::BeginCapture() {
    capturing_ = true;
    capturedKey_.reset();
    capturedPad_.reset();
    frameCapturedKey_.reset();
    frameCapturedPad_.reset();
}

// The swallowed marks stay, so the key just captured does not trigger its control until it has
// been released and pressed again.
void Input::EndCapture() {
    capturing_ = false;
    capturedKey_.reset();
    capturedPad_.reset();
    frameCapturedKey_.reset();
    frameCapturedPad_.reset();
}

// Fire alone puts the finger down without moving it. Left and Right together also hold it down,
// though their directions cancel out.
bool Input::VirtualFingerWanted() const {
    for (Control c : {Control::Fire, Control::Left, Control::Right, Control::Up, Control::Down}) {
        if (KeyHeldFor(c)) return true;
    }
    return PadDrives() && (StickValue(stickX_) != 0.0f || StickValue(stickY_) != 0.0f);
}

// Compares with fedDown, not down, so several changes within one frame are queued as alternating
// presses and releases.
void Input::UpdateVirtualFinger() {
    const bool want = VirtualFingerWanted();
    const Contact* c = Find(TouchSource::Virtual, 0);
    const bool fedDown = c && c->fedDown;
    if (want && !fedDown) {
        Press(TouchSource::Virtual, 0, virtualPosition_);
    } else if (!want && fedDown) {
        // Set before the release, so the finger's end is reported at the parking spot.
        if (parked_) virtualPosition_ = parkedAt_;
        Release(TouchSource::Virtual, 0, virtualPosition_, EventType::Up);
    }
}

void Input::Key(InputKey key, bool down) {
    {
        const TapScope scope(*this, {InputFeedKind::Key, static_cast<int64_t>(key), down});
        if (key == InputKey::Count) return;
        const size_t i = Index(key);
        // Key repeat sends further downs for a held key; testing keyHeld_ makes one press of them.
        if (down && !keyHeld_[i]) {
            keyPressedPending_[i] = true;
            keysUsedAt_ = ++order_;
            if (capturing_) {
                // A swallowed key still shows in KeyHeld and KeyPressed; what it loses is its
                // effect on controls.
                keySwallowed_[i] = true;
                // The first key or pad button pressed wins, and later ones are swallowed without
                // being recorded.
                if (!capturedKey_ && !capturedPad_) capturedKey_ = key;
            }
        }
        keyHeld_[i] = down;
        if (!down) keySwallowed_[i] = false;
    }
    // The controls it maps to are feeding calls of their own, heard after the key's.
    MapControls();
}

void Input::PadButton(GamepadButton button, bool down) {
    {
        const TapScope scope(*this, {InputFeedKind::PadButton, static_cast<int64_t>(button), down});
        if (button == GamepadButton::Count) return;
        const size_t i = Index(button);
        if (down && !padHeld_[i]) {
            padPressedPending_[i] = true;
            keysUsedAt_ = ++order_;
            if (capturing_) {
                padSwallowed_[i] = true;
                if (!capturedKey_ && !capturedPad_) capturedPad_ = button;
            }
        }
        padHeld_[i] = down;
        if (!down) padSwallowed_[i] = false;
    }
    // Called after the scope has closed, as in Key, so the tap hears the resulting control changes
    // as calls of their own.
    MapControls();
}

void Input::PadAxis(GamepadAxis axis, float value) {
    const TapScope scope(*this, {InputFeedKind::PadAxis, static_cast<int64_t>(axis), 0, value});
    const float v = std::clamp(Finite(value), -1.0f, 1.0f);
    // Drift inside the dead zone does not count as use, so a resting stick cannot take over from
    // the pointer.
    if (StickValue(v) != 0.0f) keysUsedAt_ = ++order_;
    if (axis == GamepadAxis::LeftX) {
        stickX_ = v;
    } else {
        stickY_ = v;
    }
    UpdateVirtualFinger();
}

void Input::PadReset() {
    const TapScope scope(*this, {InputFeedKind::PadReset});
    padHeld_.fill(false);
    padSwallowed_.fill(false);
    // Cleared directly instead of through ControlPad, so the one PadReset feed stands for the
    // whole change.
    controlByPad_.fill(false);
    stickX_ = 0.0f;
    stickY_ = 0.0f;
    UpdateVirtualFinger();
}

void Input::Text(std::string_view utf8) {
    // Whole chunks only, so a character is never cut in two.
    if (pendingText_.size() + utf8.size() > MaxTextPerFrame) return;
    pendingText_.append(utf8);
}

void Input::Focus(bool focused) {
    const TapScope scope(*this, {InputFeedKind::Focus, 0, focused});
    focused_ = focused;
    UpdateBackground();
}

void Input::Shown(bool shown) {
    const TapScope scope(*this, {InputFeedKind::Shown, 0, shown});
    shown_ = shown;
    UpdateBackground();
}

void Input::UpdateBackground() {
    const bool background = !focused_ || !shown_;
    // Losing focus and then being hidden is one change, so the touches are cancelled once.
    if (background == background_) return;
    background_ = background;
    if (background) {
        // A cancel, not a release: PointerReleased answers to Ended alone, so leaving the game
        // does not count as letting go of a button.
        CancelAllTouches();
        // Key releases may go to another window while the game is in the background, and a key
        // still marked as held would then stick.
        keyHeld_.fill(false);
        padHeld_.fill(false);
        keySwallowed_.fill(false);
        padSwallowed_.fill(false);
        controlByKey_.fill(false);
        controlByPad_.fill(false);
        stickX_ = 0.0f;
        stickY_ = 0.0f;
    }
}

void Input::RequestQuit() {
    quit_ = true;
}

void Input::StepVirtualFinger(double dtSeconds) {
    float dx = 0.0f;
    float dy = 0.0f;
    if (KeyHeldFor(Control::Left)) dx -= 1.0f;
    if (KeyHeldFor(Control::Right)) dx += 1.0f;
    if (KeyHeldFor(Control::Up)) dy -= 1.0f;
    if (KeyHeldFor(Control::Down)) dy += 1.0f;
    if (PadDrives()) {
        dx += StickValue(stickX_);
        dy += StickValue(stickY_);
    }
    // Diagonals are no faster than straight moves.
    const float length = std::hypot(dx, dy);
    // Right and Down give (1, 1) with length 1.41, scaled to about 0.71 each. A shorter vector is
    // left as it is, so a half-pushed stick moves the finger more slowly.
    if (length > 1.0f) {
        dx /= length;
        dy /= length;
    }
    if (dx == 0.0f && dy == 0.0f) return;
    // The screen height sets the step on both axes. At speed 1 and a height of 720, a sixtieth of
    // a second moves the finger 12 units.
    const float step = static_cast<float>(dtSeconds) * virtualSpeed_ * static_cast<float>(height_);
    const ScreenPoint moved =
        Clamp({virtualPosition_.x + dx * step, virtualPosition_.y + dy * step});
    // Against an edge no move is queued, so the touch reads Stationary.
    if (moved == virtualPosition_) return;
    virtualPosition_ = moved;
    Move(TouchSource::Virtual, 0, virtualPosition_);
}

// Takes the contact one frame forward: every move up to and including at most one press or
// release, so each press and each release gets a frame of its own.
void Input::Advance(Contact& c) {
    // With Down, Move, Up queued, the first frame takes Down and Move and shows Began at the moved
    // position; the next takes Up and shows Ended. A tap shorter than a frame is therefore still
    // seen as pressed.
    bool transition = false;
    bool moved = false;
    size_t used = 0;
    for (; used < c.pending.size(); ++used) {
        const Event& e = c.pending[used];
        if (e.type == EventType::Move) {
            c.position = e.position;
            moved = true;
            continue;
        }
        if (transition) break;
        transition = true;
        c.position = e.position;
        if (e.type == EventType::Down) {
            c.down = true;
            c.phase = TouchPhase::Began;
            c.beganOrder = e.order;
        } else {
            c.down = false;
            c.phase = e.type == EventType::Up ? TouchPhase::Ended : TouchPhase::Cancelled;
        }
    }
    c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(used));
    // A press or release in this frame keeps its own phase even when moves came with it.
    if (!transition && c.down) {
        c.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    c.shown = transition || c.down;
}

void Input::BeginFrame(double dtSeconds) {
    if (!std::isfinite(dtSeconds) || dtSeconds < 0.0) dtSeconds = 0.0;

    // Contacts whose end was shown last frame are gone now, unless pressed again since.
    std::erase_if(contacts_, [](const Contact& c) { return !c.down && c.pending.empty(); });

    // Runs before Advance, so the finger's step shows in this same frame.
    StepVirtualFinger(dtSeconds);
    for (Contact& c : contacts_)
        Advance(c);

    // Priority: the device that went down last comes first; one device's fingers keep the order
    // in which they went down.
    touches_.clear();
    // One entry per TouchSource, holding the newest press among that device's shown contacts.
    std::array<uint64_t, 3> deviceOrder{};
    for (const Contact& c : contacts_) {
        if (!c.shown) continue;
        uint64_t& latest = deviceOrder[static_cast<size_t>(c.source)];
        latest = std::max(latest, c.beganOrder);
    }
    std::vector<const Contact*> shown;
    for (const Contact& c : contacts_) {
        if (c.shown) shown.push_back(&c);
    }
    // With the mouse pressed at order 5 and two fingers at 8 and 12, the devices rank 12 before 5.
    // The list is finger 8, finger 12, mouse, and the pointer getters follow finger 8.
    std::sort(shown.begin(), shown.end(), [&](const Contact* a, const Contact* b) {
        const uint64_t da = deviceOrder[static_cast<size_t>(a->source)];
        const uint64_t db = deviceOrder[static_cast<size_t>(b->source)];
        if (da != db) return da > db;
        return a->beganOrder < b->beganOrder;
    });
    for (const Contact* c : shown) {
        touches_.push_back(
            {c->position, c->phase, c->source, c->source == TouchSource::Finger ? c->id : 0});
    }
    LatchFixedTouches();

    // order_ gives no number twice, so equal marks mean neither side has been used yet, and the
    // earlier answer stands.
    if (keysUsedAt_ != pointerUsedAt_) usingKeys_ = keysUsedAt_ > pointerUsedAt_;
    const std::optional<Control> stick = StickDirection();
    // A press is reported in the frame the direction changes, so going straight from Left to Up
    // presses Up. The old stickHeld_ is needed for this and is overwritten just after.
    stickPressed_ = stick != stickHeld_ ? stick : std::nullopt;
    stickHeld_ = stick;

    // Presses gather between frames and are handed over for one frame, so a key pressed and
    // released in between is still reported.
    keyPressed_ = keyPressedPending_;
    keyPressedPending_.fill(false);
    padPressed_ = padPressedPending_;
    padPressedPending_.fill(false);
    controlPressed_ = controlPressedPending_;
    controlPressedPending_.fill(false);
    frameCapturedKey_ = capturedKey_;
    frameCapturedPad_ = capturedPad_;
    frameText_ = std::move(pendingText_);
    // A moved-from string has no guaranteed content, so it is emptied explicitly.
    pendingText_.clear();
    frameBackgroundChange_.reset();
    // Compared with the last state reported, so focus lost and regained between two frames reports
    // nothing.
    if (background_ != reportedBackground_) {
        reportedBackground_ = background_;
        frameBackgroundChange_ = background_;
    }
}

void Input::LatchFixedTouches() {
    // What the fixed steps have read is dropped here, just before new touches are merged. Until
    // then, touches from several frames add up.
    if (fixedStepsDone_) {
        fixedTouches_.clear();
        fixedStepsDone_ = false;
    }
    auto same = [](const Touch& a, const Touch& b) {
        return a.source == b.source && a.fingerId == b.fingerId;
    };
    fixedScratch_.clear();
    for (const Touch& now : touches_) {
        // Takes the current position and replaces only the phase, so a latched press is read at
        // the newest place.
        Touch held = now;
        for (const Touch& before : fixedTouches_) {
            if (same(before, now)) {
                held.phase = LatchedPhase(before.phase, now.phase);
                break;
            }
        }
        fixedScratch_.push_back(held);
    }
    // Touches gone since: they ended in an earlier frame, and their end is still unread.
    size_t ended = 0;
    for (const Touch& before : fixedTouches_) {
        // Without a bound, short taps under new finger ids would pile up for as long as no fixed
        // step runs.
        if (ended == MaxFixedEndedTouches) {
            break;
        }
        if (std::none_of(touches_.begin(), touches_.end(),
                         [&](const Touch& now) { return same(before, now); })) {
            fixedScratch_.push_back(before);
            ++ended;
        }
    }
    fixedTouches_.swap(fixedScratch_);
}

Touch Input::FixedTouch(int index) const {
    // An index out of range gives an ended touch at the mouse position, so it cannot be taken for
    // a press. GetTouch answers the same way.
    if (index >= 0 && index < FixedTouchCount()) return fixedTouches_[static_cast<size_t>(index)];
    return Touch{mousePosition_, TouchPhase::Ended, TouchSource::Mouse, 0};
}

Touch Input::GetTouch(int index) const {
    if (index >= 0 && index < TouchCount()) return touches_[static_cast<size_t>(index)];
    return Touch{mousePosition_, TouchPhase::Ended, TouchSource::Mouse, 0};
}

bool Input::PointerDown() const {
    return TouchCount() > 0 && IsDown(touches_.front().phase);
}

ScreenPoint Input::PointerPosition() const {
    return TouchCount() > 0 ? touches_.front().position : mousePosition_;
}

bool Input::PointerPressed() const {
    return TouchCount() > 0 && touches_.front().phase == TouchPhase::Began;
}

bool Input::PointerReleased() const {
    return TouchCount() > 0 && touches_.front().phase == TouchPhase::Ended;
}

bool Input::KeyHeld(InputKey key) const {
    // Follows Key at once, while KeyPressed changes at BeginFrame. After a tap shorter than a
    // frame, KeyPressed is true and this is false.
    return key != InputKey::Count && keyHeld_[Index(key)];
}

bool Input::KeyPressed(InputKey key) const {
    return key != InputKey::Count && keyPressed_[Index(key)];
}

bool Input::PadHeld(GamepadButton button) const {
    return button != GamepadButton::Count && padHeld_[Index(button)];
}

bool Input::PadPressed(GamepadButton button) const {
    return button != GamepadButton::Count && padPressed_[Index(button)];
}

std::optional<Control> Input::StickDirection() const {
    // Past half way along its stronger axis, which a sloppy diagonal push does not blur.
    constexpr float kStep = 0.5f;
    const float x = StickValue(stickX_);
    const float y = StickValue(stickY_);
    // Only the stronger axis counts, and a tie goes to the horizontal one. After the dead zone,
    // (0.8, 0.6) is Right and (0.4, 0.3) is nothing.
    if (std::fabs(x) >= std::fabs(y)) {
        if (x <= -kStep) return Control::Left;
        if (x >= kStep) return Control::Right;
    } else {
        if (y <= -kStep) return Control::Up;
        if (y >= kStep) return Control::Down;
    }
    return std::nullopt;
}

bool Input::ControlHeld(Control control) const {
    if (control == Control::Count) return false;
    const auto i = static_cast<size_t>(control);
    // An empty stickHeld_ equals no control. It is set by BeginFrame, so the stick's part changes
    // once a frame, while the two arrays follow the feeds at once.
    return controlByKey_[i] || controlByPad_[i] || stickHeld_ == control;
}

bool Input::ControlPressed(Control control) const {
    if (control == Control::Count) return false;
    return controlPressed_[static_cast<size_t>(control)] || stickPressed_ == control;
}

} // namespace engine
