/*
 * Feeds raw events into the input, advances it with BeginFrame and checks the touches, keys, text
 * and focus it then shows. Events wait in the input until BeginFrame, whose argument is the
 * seconds by which held directions move the virtual finger. Many tests are tables of frames played
 * in order on a fresh input, so a row depends on the rows before it in its case. The last test
 * sends SDL events through the translator into the same input.
 */
#include "engine/platform/Input.h"
#include "engine/platform/SdlInput.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using engine::Control;
using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::InputKey;
using engine::ScreenPoint;
using engine::TouchPhase;
using engine::TouchSource;

namespace engine {
// GoogleTest finds this by the namespace of its argument, so it has to stay in engine beside
// ScreenPoint; moved elsewhere, failures would no longer print the coordinates this way.
void PrintTo(const ScreenPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}
} // namespace engine

namespace {

// One frame of a phase case: what is fed before BeginFrame, and what the first touch shows.
struct Frame {
    std::function<void(Input&)> feed;
    int count;
    // Left empty, the phase is not checked, as in the closing frames that expect no touch. The
    // position below works the same way.
    std::optional<TouchPhase> phase = std::nullopt;
    std::optional<ScreenPoint> position = std::nullopt;
};

struct PhaseCase {
    const char* name;
    std::vector<Frame> frames;
};

void Nothing(Input&) {}

// Frames run in order on one input, so inserting or removing one changes what the later ones of
// that case must expect.
std::vector<PhaseCase> PhaseCases() {
    return {
        {"mouse down, hold, move, up",
         {{[](Input& in) { in.MouseButton(true, 10, 20); }, 1, TouchPhase::Began, {{10, 20}}},
          {Nothing, 1, TouchPhase::Stationary, {{10, 20}}},
          {[](Input& in) { in.MouseMove(30, 40); }, 1, TouchPhase::Moved, {{30, 40}}},
          {Nothing, 1, TouchPhase::Stationary, {{30, 40}}},
          {[](Input& in) { in.MouseButton(false, 35, 45); }, 1, TouchPhase::Ended, {{35, 45}}},
          {Nothing, 0}}},
        {"press and release inside one frame",
         {{[](Input& in) {
               // Both events arrive before one BeginFrame, yet the lift is held back a frame: the
               // touch shows Began first and Ended next, so a quick tap is not lost.
               in.MouseButton(true, 5, 5);
               in.MouseButton(false, 5, 5);
           },
           1, TouchPhase::Began},
          {Nothing, 1, TouchPhase::Ended},
          {Nothing, 0}}},
        {"two taps inside one frame",
         {{[](Input& in) {
               // Four events need four frames here: Began, Ended, Began, Ended. The second press
               // of the same finger has to wait until the first lift has been shown.
               for (int i = 0; i < 2; ++i) {
                   in.TouchDown(7, 1, 1);
                   in.TouchUp(7, 1, 1);
               }
           },
           1, TouchPhase::Began},
          {Nothing, 1, TouchPhase::Ended},
          {Nothing, 1, TouchPhase::Began},
          {Nothing, 1, TouchPhase::Ended},
          {Nothing, 0}}},
        {"moves after a press land in the press frame, moves before a lift in the lift frame",
         {{[](Input& in) {
               // The move does not get a frame of its own. The touch reads Began already at (50,
               // 60), not at (0, 0) where it went down.
               in.TouchDown(1, 0, 0);
               in.TouchMove(1, 50, 60);
           },
           1,
           TouchPhase::Began,
           {{50, 60}}},
          {[](Input& in) {
               // A move and a lift together show as Ended only, at the last place; no Moved frame
               // comes first.
               in.TouchMove(1, 70, 80);
               in.TouchUp(1, 70, 80);
           },
           1,
           TouchPhase::Ended,
           {{70, 80}}},
          {Nothing, 0}}},
        {"cancelled finger",
         {{[](Input& in) { in.TouchDown(3, 100, 100); }, 1, TouchPhase::Began},
          {[](Input& in) { in.TouchCancel(3); }, 1, TouchPhase::Cancelled, {{100, 100}}},
          {[](Input& in) { in.TouchUp(3, 0, 0); }, 0}}},
        {"losing focus cancels a held button; its late release is ignored",
         {{[](Input& in) { in.MouseButton(true, 1, 2); }, 1, TouchPhase::Began},
          {[](Input& in) { in.Focus(false); }, 1, TouchPhase::Cancelled},
          {[](Input& in) { in.MouseButton(false, 1, 2); }, 0}}},
        {"a second press of a finger that is down moves it",
         {{[](Input& in) { in.TouchDown(4, 1, 1); }, 1, TouchPhase::Began},
          {[](Input& in) { in.TouchDown(4, 9, 9); }, 1, TouchPhase::Moved, {{9, 9}}}}},
        {"moves and lifts of a finger that never went down are ignored",
         {{[](Input& in) {
               // The mouse move belongs here too: without a button down it makes no touch.
               in.TouchMove(5, 1, 1);
               in.TouchUp(5, 1, 1);
               in.MouseMove(3, 3);
           },
           0}}},
    };
}

TEST(Input, PhasesAcrossFrames) {
    for (const PhaseCase& c : PhaseCases()) {
        SCOPED_TRACE(c.name);
        Input input;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const Frame& f = c.frames[i];
            f.feed(input);
            input.BeginFrame(1.0 / 60);
            // The count is asserted before the first touch is read, because with no touch
            // FirstTouch still answers with an ended one.
            ASSERT_EQ(input.TouchCount(), f.count);
            if (f.phase) {
                EXPECT_EQ(input.FirstTouch().phase, *f.phase);
            }
            if (f.position) {
                EXPECT_EQ(input.FirstTouch().position, *f.position);
            }
        }
    }
}

// The fixed ticks' touches across frames with and without fixed steps: `stepped` says whether
// the frame had fixed steps after the touches were read.
struct FixedFrame {
    std::function<void(Input&)> feed;
    bool stepped;
    int count;
    std::optional<TouchPhase> phase = std::nullopt;
    std::optional<ScreenPoint> position = std::nullopt;
};

// Fixed ticks may run less often than frames, so their touches gather changes until FixedStepsDone
// says they were read. Each row feeds, begins the frame, checks, and only then reports its steps.
TEST(Input, FixedTicksSeeWhatTheFramesWithoutAStepSaw) {
    const auto press = [](Input& in) { in.MouseButton(true, 10, 10); };
    const auto move = [](Input& in) { in.MouseMove(30, 40); };
    const auto lift = [](Input& in) { in.MouseButton(false, 50, 60); };
    struct Case {
        const char* name;
        std::vector<FixedFrame> frames;
    };
    // In the second case the press at (10, 10) has no step and the move to (30, 40) comes a frame
    // later. The tick still reads Began, but at the newer place; after that step the touch is
    // Stationary.
    const std::vector<Case> cases = {
        {"a move in a frame without a step is read at the next",
         {{press, true, 1, TouchPhase::Began},
          {move, false, 1, TouchPhase::Moved, {{30, 40}}},
          {Nothing, true, 1, TouchPhase::Moved, {{30, 40}}},
          {Nothing, true, 1, TouchPhase::Stationary}}},
        {"a press stays a press until a step reads it",
         {{press, false, 1, TouchPhase::Began},
          {move, true, 1, TouchPhase::Began, {{30, 40}}},
          {Nothing, true, 1, TouchPhase::Stationary}}},
        {"a lift in a frame without a step still counts at the next",
         {{press, true, 1, TouchPhase::Began},
          {lift, false, 1, TouchPhase::Ended, {{50, 60}}},
          {Nothing, false, 1, TouchPhase::Ended, {{50, 60}}},
          {Nothing, true, 1, TouchPhase::Ended},
          {Nothing, true, 0}}},
        {"a new press after an unread lift is a press",
         {{press, true, 1},
          {lift, false, 1, TouchPhase::Ended},
          {press, true, 1, TouchPhase::Began, {{10, 10}}}}},
        {"a finger down now comes before one that ended unread",
         {{[](Input& in) { in.TouchDown(7, 1, 1); }, true, 1},
          {[](Input& in) { in.TouchUp(7, 2, 2); }, false, 1, TouchPhase::Ended},
          {press, true, 2, TouchPhase::Began, {{10, 10}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const FixedFrame& f = c.frames[i];
            f.feed(input);
            input.BeginFrame(1.0 / 60);
            // The count can exceed that of the ordinary touches: in the last case the unread lift
            // of finger 7 is still listed beside the new mouse press, which makes two.
            ASSERT_EQ(input.FixedTouchCount(), f.count);
            if (f.phase) {
                EXPECT_EQ(input.FirstFixedTouch().phase, *f.phase);
            }
            if (f.position) {
                EXPECT_EQ(input.FirstFixedTouch().position, *f.position);
            }
            if (f.stepped) {
                // This comes after the checks because it marks the touches as read; called
                // earlier, it would drop the changes the row expects.
                input.FixedStepsDone();
            }
        }
    }

    // Taps while no step comes (a paused game) keep only the latest ends.
    Input input;
    // Each round presses and lifts over two frames and never calls FixedStepsDone, so 100 ended
    // touches pile up unread.
    for (int finger = 0; finger < 100; ++finger) {
        input.TouchDown(finger, 1, 1);
        input.BeginFrame(1.0 / 60);
        input.TouchUp(finger, 1, 1);
        input.BeginFrame(1.0 / 60);
    }
    // One more frame lets the last lift leave the ordinary touches, which then count 0, while the
    // fixed list keeps its unread ends.
    input.BeginFrame(1.0 / 60);
    EXPECT_EQ(input.FixedTouchCount(), 16);
    // The newest end comes first, so of fingers 0 to 99 the first is 99, and the cap of 16 drops
    // older ones.
    EXPECT_EQ(input.FirstFixedTouch().fingerId, 99);
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(Input, StateHoldsStillBetweenFrames) {
    Input input;
    input.BeginFrame(0.016);
    // The press and the move are fed after BeginFrame, so they wait for the next one and the reads
    // just below still see the empty frame.
    input.MouseButton(true, 10, 10);
    input.MouseMove(20, 20);
    // Nothing fed since the last frame shows before the next one.
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FALSE(input.PointerDown());
    input.BeginFrame(0.016);
    EXPECT_TRUE(input.PointerDown());
    EXPECT_TRUE(input.PointerPressed());
    // Press at (10, 10) and move to (20, 20) fall in the same frame, so the pointer is pressed
    // already at the later place.
    EXPECT_EQ(input.PointerPosition(), (ScreenPoint{20, 20}));
    input.MouseButton(false, 20, 20);
    input.BeginFrame(0.016);
    EXPECT_FALSE(input.PointerDown());
    EXPECT_TRUE(input.PointerReleased());
    // A lifted touch stays listed for the frame that reports its end, although PointerDown is
    // already false.
    EXPECT_EQ(input.TouchCount(), 1);
    input.MouseMove(300, 400);
    input.BeginFrame(0.016);
    // With no touch the pointer is the hovering mouse, and a careless read sees a lifted finger.
    EXPECT_EQ(input.PointerPosition(), (ScreenPoint{300, 400}));
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Ended);
}

// A burst of 500 taps is 1000 events. Shown one phase a frame they would take about 1000 frames,
// so the input has to drop part of the backlog while still showing some taps.
TEST(Input, TapBurstNeverFallsFarBehind) {
    Input input;
    for (int i = 0; i < 500; ++i) {
        input.MouseButton(true, 1, 1);
        input.MouseButton(false, 1, 1);
    }
    int frames = 0;
    int began = 0;
    do {
        input.BeginFrame(0.016);
        if (input.TouchCount() > 0 && input.FirstTouch().phase == TouchPhase::Began) ++began;
        // The last frame, which finds no touch, is counted too. The limit of 1000 in the loop's
        // condition only keeps a failing input from looping forever.
        ++frames;
    } while (input.TouchCount() > 0 && frames < 1000);
    // At least two presses must be seen, so clearing the backlog may not reduce the burst to a
    // single tap.
    EXPECT_GE(began, 2);
    EXPECT_LE(frames, 20);
    // The next tap after the burst is seen at once.
    input.MouseButton(true, 2, 2);
    // A single frame is enough, which shows that no events of the burst are left in front of this
    // press.
    input.BeginFrame(0.016);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Began);
}

TEST(Input, DirectionsAndSpaceHoldTheVirtualFingerDownAndMoveItAtASteadySpeed) {
    Input input;
    input.SetScreenSize(1280, 720);
    // The finger starts at the middle of the screen, 1280 / 2 and 720 / 2.
    EXPECT_EQ(input.VirtualFingerPosition(), (ScreenPoint{640, 360}));

    // A direction alone puts the finger down and moves it, one screen height a second.
    input.Key(InputKey::Right, true);
    input.BeginFrame(0.5);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.FirstTouch().source, TouchSource::Virtual);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Began);
    // The frame that puts the finger down also moves it: half a second at 720 pixels a second is
    // 360.
    EXPECT_FLOAT_EQ(input.FirstTouch().position.x, 640 + 360);
    input.BeginFrame(0.25);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.FirstTouch().position.x, 640 + 360 + 180);

    // Space keeps it down after the direction is released; it lifts with the last control.
    input.Key(InputKey::Space, true);
    // Space goes down before Right comes up within one frame, so some control holds the finger
    // throughout and it does not lift.
    input.Key(InputKey::Right, false);
    input.BeginFrame(0.25);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Stationary);
    input.Key(InputKey::W, true);
    // Ten seconds upward would be 7200 pixels, so the finger stops at y = 0 while x keeps its
    // 1180.
    input.BeginFrame(10.0);
    EXPECT_EQ(input.FirstTouch().position, (ScreenPoint{1180, 0})) << "held to the screen";
    // W is still held but the position cannot change, and the phase follows the position, not the
    // key.
    input.BeginFrame(0.25);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Stationary) << "held against the edge";
    input.Key(InputKey::W, false);
    input.Key(InputKey::Space, false);
    input.BeginFrame(0.25);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Ended);
    input.BeginFrame(0.25);
    EXPECT_EQ(input.TouchCount(), 0);

    // Diagonals are no faster than straight moves.
    input.Key(InputKey::Down, true);
    input.Key(InputKey::A, true);
    // The finger starts again from where it lifted, (1180, 0). The 720 pixels of one second are
    // shared between the axes, about 509 on each.
    input.BeginFrame(1.0);
    const ScreenPoint p = input.FirstTouch().position;
    EXPECT_NEAR(1180 - p.x, 720 / std::sqrt(2.0f), 0.01);
    EXPECT_NEAR(p.y, 720 / std::sqrt(2.0f), 0.01);
    // Long enough to reach both edges, which puts the finger in the lower left corner for the
    // resize below.
    input.BeginFrame(100.0);
    EXPECT_EQ(input.FirstTouch().position, (ScreenPoint{0, 720}));

    // A smaller screen keeps the finger at the same place relative to it.
    input.SetScreenSize(640, 360);
    EXPECT_EQ(input.VirtualFingerPosition(), (ScreenPoint{0, 360}));
}

TEST(Input, TheVirtualFingerKeepsToItsAreaAndWaitsAndLiftsWhereItIsParked) {
    Input input;
    input.SetScreenSize(1000, 1000);
    // Sorted, the corners give x from 100 to 900 and y from 200 to 600. The finger at (500, 500)
    // already lies inside and is not moved.
    input.SetVirtualFingerArea({900, 600}, {100, 200}); // corners in any order
    EXPECT_EQ(input.VirtualFingerPosition(), (ScreenPoint{500, 500}));

    // Parked while up: the next press starts there, and the area holds it.
    input.ParkVirtualFinger({50, 300});
    EXPECT_EQ(input.VirtualFingerPosition(), (ScreenPoint{100, 300}));
    input.Key(InputKey::Up, true);
    // At 1000 pixels a second this overshoots by far, so the finger stops at the top of the area,
    // y = 200, not at the top of the screen.
    input.BeginFrame(10.0);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Began);
    EXPECT_EQ(input.FirstTouch().position, (ScreenPoint{100, 200}));
    // While it is down, parking does not move it; it lifts where it was parked last.
    input.ParkVirtualFinger({400, 500});
    // A frame of zero seconds keeps the held key from moving the finger, so a changed position
    // could only come from the parking.
    input.BeginFrame(0.0);
    EXPECT_EQ(input.FirstTouch().position, (ScreenPoint{100, 200}));
    input.Key(InputKey::Up, false);
    input.BeginFrame(0.0);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Ended);
    EXPECT_EQ(input.FirstTouch().position, (ScreenPoint{400, 500}));

    // An area beyond the screen is cut to it.
    input.SetVirtualFingerArea({-500, -500}, {2000, 400});
    EXPECT_EQ(input.VirtualFingerPosition(), (ScreenPoint{400, 400}));
    input.Key(InputKey::Left, true);
    input.BeginFrame(10.0);
    EXPECT_EQ(input.FirstTouch().position, (ScreenPoint{0, 400}));

    // Let go of, the whole screen is its area again and it lifts where the keys left it.
    input.FreeVirtualFinger();
    // S is pressed before Left is released, so the finger stays down. With the area gone it can
    // pass y = 400 and reach the bottom of the screen.
    input.Key(InputKey::S, true);
    input.Key(InputKey::Left, false);
    input.BeginFrame(10.0);
    EXPECT_EQ(input.FirstTouch().position, (ScreenPoint{0, 1000}));
    input.Key(InputKey::S, false);
    input.BeginFrame(0.0);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Ended);
    // The place parked earlier, (400, 500), no longer counts after FreeVirtualFinger.
    EXPECT_EQ(input.FirstTouch().position, (ScreenPoint{0, 1000}));
}

TEST(Input, WhileTypingTheKeyboardLeavesTheVirtualFingerAlone) {
    Input input;
    input.SetScreenSize(1000, 1000);
    input.SetTextEntry(true);
    // Letters, an arrow and Space are all held, so both the steering and the holding of the finger
    // are covered.
    for (InputKey key : {InputKey::W, InputKey::A, InputKey::Space, InputKey::Right}) {
        input.Key(key, true);
    }
    input.BeginFrame(1.0);
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(input.VirtualFingerPosition(), (ScreenPoint{500, 500}));
    EXPECT_TRUE(input.KeyHeld(InputKey::W)) << "the keys themselves still read as held";
    // The pad still drives it.
    input.PadButton(GamepadButton::DpadDown, true);
    input.BeginFrame(0.25);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Began);
    // A quarter of a second at 1000 pixels a second from y = 500. The typing keys still held add
    // nothing.
    EXPECT_FLOAT_EQ(input.FirstTouch().position.y, 750);
    input.PadButton(GamepadButton::DpadDown, false);
    input.BeginFrame(0.0);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Ended);
    // Typing over, the keys still held take the finger again.
    input.SetTextEntry(false);
    // No key is pressed again here: the state of the keys was kept during typing, and ending text
    // entry is enough to bring the finger down.
    input.BeginFrame(0.0);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Began);
}

TEST(Input, TheFingerFliesByTheControlsTableAndStopsWhileTheFocusTakesTheKeys) {
    Input input;
    input.SetScreenSize(1000, 1000);
    // Left rebound to L alone: A no longer flies, L does.
    engine::Controls controls;
    // The row is replaced whole, so the default keys of Left go and its pad list becomes empty.
    controls[Control::Left] = {{InputKey::L}, {}};
    input.SetControls(controls);
    input.Key(InputKey::A, true);
    input.BeginFrame(0.25);
    EXPECT_EQ(input.TouchCount(), 0);
    // A is released first so that only L can be what brings the finger down.
    input.Key(InputKey::A, false);
    input.Key(InputKey::L, true);
    input.BeginFrame(0.25);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.FirstTouch().position.x, 250);
    EXPECT_TRUE(input.ControlHeld(Control::Left));
    // A panel's focus takes the keys and the pad: the finger lifts and stays.
    input.SetFocusKeys(true);
    // L is still held and the stick now pushes right, yet neither may move the finger: it lifts
    // and its x stays at 250.
    input.PadAxis(GamepadAxis::LeftX, 1.0f);
    input.BeginFrame(0.25);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Ended);
    input.BeginFrame(0.25);
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_FLOAT_EQ(input.VirtualFingerPosition().x, 250);
    EXPECT_TRUE(input.ControlHeld(Control::Right)) << "the stick still reads for the focus";
}

TEST(Input, GamepadDrivesTheSameVirtualFinger) {
    Input input;
    input.SetScreenSize(1000, 1000);
    input.PadAxis(GamepadAxis::LeftX, 0.1f); // inside the dead zone: the stick is at rest
    input.BeginFrame(1.0);
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(input.VirtualFingerPosition(), (ScreenPoint{500, 500}));
    // A fully pushed stick moves as fast as a held key: 500 less a quarter of 1000 gives 250.
    input.PadAxis(GamepadAxis::LeftX, -1.0f);
    input.BeginFrame(0.25);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.FirstTouch().position.x, 250);

    // Space and A hold the one finger together with the stick: it lifts when the last of them
    // is released.
    input.PadButton(GamepadButton::A, true);
    input.Key(InputKey::Space, true);
    // The stick returns to rest and A comes up, which leaves Space as the only control holding the
    // finger.
    input.PadAxis(GamepadAxis::LeftX, 0.0f);
    input.PadButton(GamepadButton::A, false);
    input.BeginFrame(0.0);
    // Only the lift is ruled out; which of the other phases shows does not matter here.
    EXPECT_NE(input.FirstTouch().phase, TouchPhase::Ended);
    input.Key(InputKey::Space, false);
    input.BeginFrame(0.0);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Ended);

    // An unplugged pad leaves nothing held.
    input.PadButton(GamepadButton::DpadUp, true);
    // Zero seconds put the finger down without moving it, so y is still 500 when the pad is reset.
    input.BeginFrame(0.0);
    input.PadReset();
    // A full second would carry the finger to the top edge if the button were still held, so an
    // unchanged y shows the reset released it.
    input.BeginFrame(1.0);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(input.VirtualFingerPosition().y, 500);
}

TEST(Input, MostRecentDeviceOwnsTheFirstTouch) {
    Input input;
    input.TouchDown(11, 1, 1);
    input.TouchDown(12, 2, 2);
    input.BeginFrame(0.016);
    ASSERT_EQ(input.TouchCount(), 2);
    // Fingers of one touchscreen keep the order they went down in.
    EXPECT_EQ(input.FirstTouch().fingerId, 11);

    input.MouseButton(true, 3, 3);
    input.BeginFrame(0.016);
    EXPECT_EQ(input.FirstTouch().source, TouchSource::Mouse);
    input.Key(InputKey::Space, true);
    input.BeginFrame(0.016);
    EXPECT_EQ(input.FirstTouch().source, TouchSource::Virtual);
    // All touches stay listed whichever device comes first: two fingers, the mouse and the virtual
    // finger.
    EXPECT_EQ(input.TouchCount(), 4);

    input.Key(InputKey::Space, false);
    input.BeginFrame(0.016);
    // The ended touch keeps first place for the frame of its lift, so a reader of FirstTouch sees
    // the end before the mouse takes over again.
    EXPECT_EQ(input.FirstTouch().source, TouchSource::Virtual);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Ended);
    input.BeginFrame(0.016);
    EXPECT_EQ(input.FirstTouch().source, TouchSource::Mouse);
    EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Stationary);

    // A finger going down again makes the touchscreen the latest device.
    input.TouchUp(12, 2, 2);
    // Finger 13 only makes the touchscreen the latest device. Among its fingers 11 has been down
    // longest and so comes first.
    input.TouchDown(13, 4, 4);
    input.BeginFrame(0.016);
    EXPECT_EQ(input.FirstTouch().fingerId, 11);
}

TEST(Input, KeysTextAndFocusAreReportedForOneFrame) {
    Input input;
    // Down and up inside one frame: the press is reported although the key is no longer held when
    // the frame begins.
    input.Key(InputKey::Enter, true);
    input.Key(InputKey::Enter, false);
    input.Text("Zo");
    input.Text("ë");
    // Losing the focus in the same frame clears held keys but not the press and the text that were
    // fed before it.
    input.Focus(false);
    input.BeginFrame(0.016);
    EXPECT_TRUE(input.KeyPressed(InputKey::Enter));
    EXPECT_FALSE(input.KeyHeld(InputKey::Enter));
    EXPECT_EQ(input.TypedText(), "Zoë");
    EXPECT_EQ(input.BackgroundChange(), true);
    EXPECT_FALSE(input.HasFocus());
    input.BeginFrame(0.016);
    EXPECT_FALSE(input.KeyPressed(InputKey::Enter));
    EXPECT_EQ(input.TypedText(), "");
    EXPECT_EQ(input.BackgroundChange(), std::nullopt);
}

TEST(Input, GoingToTheBackgroundAndBackIsReportedOncePerChange) {
    struct Step {
        std::function<void(Input&)> feed;
        // True is a change to the background, false a return from it, and empty means the frame
        // brought no change.
        std::optional<bool> change;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"focus lost and back",
         {{[](Input& in) { in.Focus(false); }, true},
          {Nothing, std::nullopt},
          {[](Input& in) { in.Focus(true); }, false}}},
        {"minimised while focused, restored",
         {{[](Input& in) { in.Shown(false); }, true}, {[](Input& in) { in.Shown(true); }, false}}},
        {"hidden and shown again inside one frame",
         {{[](Input& in) {
               // The state is compared once a frame, so two opposite changes between frames cancel
               // out and nothing is reported.
               in.Shown(false);
               in.Shown(true);
           },
           std::nullopt}}},
        {"minimised and unfocused: back only when both are back",
         {{[](Input& in) {
               // Either one alone counts as the background. Showing the window again therefore
               // reports nothing while the focus is still missing.
               in.Shown(false);
               in.Focus(false);
           },
           true},
          {[](Input& in) { in.Shown(true); }, std::nullopt},
          {[](Input& in) { in.Focus(true); }, false}}},
        {"a repeated focus gain at start is no change",
         {{[](Input& in) { in.Focus(true); }, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input input;
        for (const Step& step : c.steps) {
            step.feed(input);
            input.BeginFrame(0.016);
            EXPECT_EQ(input.BackgroundChange(), step.change);
        }
    }
}

TEST(Input, GoingToTheBackgroundReleasesHeldKeys) {
    for (bool minimise : {false, true}) {
        SCOPED_TRACE(minimise ? "minimised" : "focus lost");
        Input input;
        input.Key(InputKey::Right, true);
        input.PadButton(GamepadButton::A, true);
        // With zero seconds the held Right only puts the finger down; it does not move it.
        input.BeginFrame(0.0);
        minimise ? input.Shown(false) : input.Focus(false);
        // The touch is Cancelled, not Ended, so going to the background cannot be taken for a
        // deliberate lift.
        input.BeginFrame(0.0);
        EXPECT_EQ(input.FirstTouch().phase, TouchPhase::Cancelled);
        const ScreenPoint before = input.VirtualFingerPosition();
        minimise ? input.Shown(true) : input.Focus(true);
        // A whole second passes after the return: if Right had stayed held, the finger would be
        // down and moved.
        input.BeginFrame(1.0);
        EXPECT_EQ(input.TouchCount(), 0);
        EXPECT_EQ(input.VirtualFingerPosition(), before) << "no key may stay stuck down";
    }
}

// The mouse id decides whether SDL made the event up from a touch. Positions are in window units,
// unlike the finger events below.
SDL_Event MouseButtonEvent(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1. The device id tells a real
// touchscreen from a touch made up from the mouse.
SDL_Event FingerEvent(Uint32 type, SDL_TouchID device, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = 42;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the scancode is filled in, not the key symbol, so the translation has to go by the key's
// place on the keyboard. A repeat other than 0 marks the event as auto-repeat.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlInput, TranslatesEventsWithoutCountingAFingerTwice) {
    Input input;
    input.SetScreenSize(1000, 500);
    engine::SdlInput sdl;
    sdl.SetPixelScale(2.0f, 2.0f);

    // A real touch, and the mouse press SDL makes up from it: one touch, at the finger.
    sdl.Feed(FingerEvent(SDL_FINGERDOWN, 1, 0.25f, 0.5f), input);
    sdl.Feed(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 1, 1), input);
    input.BeginFrame(0.016);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.FirstTouch().source, TouchSource::Finger);
    EXPECT_EQ(input.FirstTouch().fingerId, 42);
    // The fractions are multiplied by the screen size, 0.25 * 1000 and 0.5 * 500. The pixel scale
    // of 2 is for mouse positions and does not apply.
    EXPECT_EQ(input.FirstTouch().position, (ScreenPoint{250, 250}));
    sdl.Feed(FingerEvent(SDL_FINGERUP, 1, 0.25f, 0.5f), input);

    // A real mouse press, and the touch SDL makes up from it: one touch, scaled to pixels.
    sdl.Feed(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 0, 100, 50), input);
    sdl.Feed(FingerEvent(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0.1f, 0.1f), input);
    input.BeginFrame(0.016);
    // The first frame still shows the end of the real finger; it is gone in the second, which
    // leaves the mouse as the only touch.
    input.BeginFrame(0.016);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.FirstTouch().source, TouchSource::Mouse);
    // The pixel scale doubles (100, 50). The made-up touch at (0.1, 0.1) would have been at (100,
    // 50).
    EXPECT_EQ(input.FirstTouch().position, (ScreenPoint{200, 100}));

    // Key repeats are not presses; layout-independent keys; focus and quit.
    sdl.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A), input);
    input.BeginFrame(0.016);
    EXPECT_TRUE(input.KeyPressed(InputKey::A));
    // The repeat must not count as a new press, yet the key has to go on reading as held.
    sdl.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, 1), input);
    input.BeginFrame(0.016);
    EXPECT_FALSE(input.KeyPressed(InputKey::A));
    EXPECT_TRUE(input.KeyHeld(InputKey::A));

    auto window = [](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        return e;
    };
    // Minimised (or hidden) is the background as much as a lost focus.
    EXPECT_TRUE(sdl.Feed(window(SDL_WINDOWEVENT_MINIMIZED), input));
    input.BeginFrame(0.016);
    EXPECT_EQ(input.BackgroundChange(), true);
    EXPECT_TRUE(sdl.Feed(window(SDL_WINDOWEVENT_RESTORED), input));
    input.BeginFrame(0.016);
    EXPECT_EQ(input.BackgroundChange(), false);
    // Minimising released A, so it is pressed again here; without this the check that the lost
    // focus releases it would prove nothing.
    sdl.Feed(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A), input);
    EXPECT_TRUE(sdl.Feed(window(SDL_WINDOWEVENT_FOCUS_LOST), input));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL keeps the text in a fixed array inside the event, so it is copied with the array's size
    // and always ends in a zero.
    SDL_strlcpy(text.text.text, "é", sizeof(text.text.text));
    sdl.Feed(text, input);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    sdl.Feed(quit, input);
    input.BeginFrame(0.016);
    EXPECT_FALSE(input.HasFocus());
    EXPECT_FALSE(input.KeyHeld(InputKey::A));
    EXPECT_EQ(input.TypedText(), "é");
    EXPECT_TRUE(input.QuitRequested());

    // The stick moves the virtual finger, scaled from SDL's axis range.
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // The lowest value of SDL's signed 16-bit axis, a full push up, since y grows downward on the
    // screen.
    axis.caxis.value = -32768;
    sdl.Feed(axis, input);
    const float y = input.VirtualFingerPosition().y;
    input.BeginFrame(0.1);
    // A tenth of a second at one screen height of 500 a second is 50 pixels up. The earlier loss
    // of focus does not stop the stick.
    EXPECT_FLOAT_EQ(input.VirtualFingerPosition().y, y - 50);
}

} // namespace
