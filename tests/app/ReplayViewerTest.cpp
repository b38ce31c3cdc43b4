// The bar a replay is watched under: laid out along the bottom of the picture at any window
// size, its buttons in order from the left: pause, the four speeds, restart and quit.

#include "app/ReplayViewer.h"

#include "engine/platform/Input.h"
#include "engine/render/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one click did to the bar.
std::string Effect(ReplayViewer& viewer, engine::Canvas& canvas, float x, float y) {
    engine::Input input;
    input.SetScreenSize(canvas.Width(), canvas.Height());
    input.MouseButton(true, x, y);
    input.BeginFrame(1.0 / 60);
    const bool paused = viewer.Paused();
    const int speed = viewer.Speed();
    switch (viewer.Update(input, canvas)) {
    case ReplayViewer::Choice::Quit:
        return "quit";
    case ReplayViewer::Choice::Restart:
        return "restart";
    case ReplayViewer::Choice::Play:
        break;
    }
    if (viewer.Paused() != paused) {
        return "pause";
    }
    return viewer.Speed() != speed ? "x" + std::to_string(viewer.Speed()) : "";
}

TEST(ReplayViewerTest, ClicksAlongTheBottomOfAnyWindowMeetEveryButtonInOrder) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, {1280, 720}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        auto canvas = engine::Canvas::Offscreen(width, height);
        ASSERT_TRUE(canvas);
        ReplayViewer viewer;
        // One click every two pixels across the middle of the bar; x1 is the speed at the start,
        // so its button shows no change of its own.
        std::vector<std::string> met;
        const float y = static_cast<float>(height) - 40.0f * static_cast<float>(height) / 1080;
        for (float x = 0; x < static_cast<float>(width); x += 2) {
            const std::string effect = Effect(viewer, *canvas, x, y);
            if (!effect.empty() && (met.empty() || met.back() != effect)) {
                met.push_back(effect);
            }
        }
        EXPECT_EQ(met, (std::vector<std::string>{"pause", "x2", "x4", "x8", "restart", "quit"}));
        // Above the bar the window's clicks are the picture's, not the bar's.
        ReplayViewer fresh;
        EXPECT_EQ(Effect(fresh, *canvas, 60, static_cast<float>(height) * 0.5f), "");
    }
}

} // namespace
