#pragma once
// The focus ring: how the keys and the pad work buttons. Every screen that has buttons (the
// scene's UI, the games service's dialog and screens, the advert card) keeps one FocusRing and
// feeds it each frame; the controls table (Controls) says which keys move, press and go back.
//
//   - The ring shows only while the player works the game with keys or a pad (Input::UsingKeys)
//     and something can take the focus. The first focus key pressed while it is hidden only shows
//     it, so a key still hammered from flying never presses a button the player has not seen
//     ringed; a mouse move hides it again.
//   - While it shows, the four directions (and the left stick) move the focus to the nearest
//     button that way (Nearest), Fire or Press presses the ringed button.
//   - Back (Escape, pad B) goes back whether or not the ring shows: it belongs to the screen.
//
// A screen decides what its targets are and what pressing one does; FocusRing only keeps the
// ring's state, picks neighbours and draws the frame.

#include "engine/platform/Controls.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace engine {

class Canvas;
class Input;

class FocusRing {
public:
    struct Box {
        float left = 0, top = 0, width = 0, height = 0;
        float CenterX() const { return left + width / 2; }
        float CenterY() const { return top + height / 2; }
    };

    // Once a frame: `hasTargets` is whether anything on the screen can take the focus now.
    // Returns whether this frame's focus keys act (false while the ring is hidden, and on the
    // press that shows it).
    bool Update(const Input& input, bool hasTargets);
    bool Shown() const { return shown_; }
    void Hide() { shown_ = false; }

    // The direction this frame's keys or stick ask the focus to move, if any.
    static std::optional<Control> Step(const Input& input);
    // Whether this frame asks to press the ringed button (Fire or Press went down).
    static bool Press(const Input& input);
    // Whether this frame asks to go back.
    static bool Back(const Input& input);

    // The box among `boxes` nearest to boxes[from] in the direction (Left, Right, Up or Down),
    // or nothing when none lies that way. A box in line with it (overlapping its row for Left and
    // Right, its column for Up and Down) beats every box off to the side; among equals nearness
    // weighs the distance along the direction and, three times as heavily, the gap to the side.
    static std::optional<size_t> Nearest(const std::vector<Box>& boxes, size_t from,
                                         Control direction);

    // The ring round a box: a bright frame `thickness` pixels wide just outside it, edged dark on
    // both sides so it reads on light and dark buttons alike.
    static void Draw(Canvas& canvas, const Box& box, float thickness);

private:
    bool shown_ = false;
};

} // namespace engine
