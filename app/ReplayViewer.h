#pragma once
// The bar a replay plays under in a window: pause and play, the speeds x1, x2, x4 and x8, play
// again from the start, and quit, with how far the run has got. Its buttons take clicks and taps;
// Space pauses, Left and Right step the speed down and up, Enter plays again, Escape quits. The
// bar reads the window's own input; the game only ever gets the recorded one.

#include "engine/base/Color.h"

#include <array>
#include <cstddef>

namespace engine {
class Canvas;
class Input;
} // namespace engine

class ReplayPlayer;

class ReplayViewer {
public:
    enum class Choice { Play, Restart, Quit };

    // Reads the window's input of this frame; the bar lies along the bottom of `canvas`.
    Choice Update(const engine::Input& input, engine::Canvas& canvas);
    // Recorded frames to play in this window frame: 0 while paused, else the speed.
    int StepsPerFrame() const { return paused_ ? 0 : kSpeeds[speed_]; }
    bool Paused() const { return paused_; }
    int Speed() const { return kSpeeds[speed_]; }
    // Over the finished picture of the game.
    void Draw(engine::Canvas& canvas, const ReplayPlayer& player) const;

private:
    static constexpr std::array<int, 4> kSpeeds = {1, 2, 4, 8};
    // The bar's buttons, left to right.
    enum Button { PauseButton, X1, X2, X4, X8, RestartButton, QuitButton, ButtonCount };
    struct Box {
        float left, top, width, height;
        bool Contains(float x, float y) const {
            return x >= left && x < left + width && y >= top && y < top + height;
        }
    };
    // The button on a picture `height` lines high: the bar is laid out for a 1080-line picture
    // and scaled to the picture's height, so it is whole in any window.
    static Box BoxOf(int button, int height);

    bool paused_ = false;
    std::size_t speed_ = 0;
};
