/*
 * Turns the window's input into playback choices and paints the control bar over the picture.
 * Update changes paused_ and speed_, which StepsPerFrame reads to tell how many recorded frames to
 * play, and returns Restart or Quit for the caller to carry out. Update and Draw both place
 * buttons through BoxOf, so the area that takes a click is the area that is painted.
 */
#include "app/ReplayViewer.h"

#include "app/ReplayPlayer.h"

#include "engine/platform/Input.h"
#include "engine/render/Canvas.h"
#include "engine/render/TextFit.h"

#include <cstdio>
#include <string>

namespace {
// The bar along the bottom of a 1080-line picture; other sizes scale it by their height.
constexpr float kBarHeight = 80;
constexpr float kButtonWidth = 150;
constexpr float kButtonHeight = 60;
constexpr float kGap = 14;
constexpr float kLeft = 24;
constexpr float kTextSize = 30;
const engine::Color kBar{0.04f, 0.05f, 0.10f, 0.82f};
const engine::Color kButton{0.18f, 0.22f, 0.36f, 1};
const engine::Color kChosen{0.95f, 0.65f, 0.15f, 1};
const engine::Color kText{1, 1, 1, 1};

float Scale(int height) {
    return static_cast<float>(height) / 1080.0f;
}
} // namespace

// At height 1080 button 1 starts at 24 + 164 = 188 across and 1000 + 10 = 1010 down; at height 540
// each figure is halved, to 94 and 505. The width of the picture plays no part.
ReplayViewer::Box ReplayViewer::BoxOf(int button, int height) {
    const float k = Scale(height);
    const float barTop = static_cast<float>(height) - kBarHeight * k;
    return {(kLeft + static_cast<float>(button) * (kButtonWidth + kGap)) * k,
            barTop + (kBarHeight - kButtonHeight) / 2 * k, kButtonWidth * k, kButtonHeight * k};
}

ReplayViewer::Choice ReplayViewer::Update(const engine::Input& input, engine::Canvas& canvas) {
    using engine::InputKey;
    if (input.KeyPressed(InputKey::Escape)) {
        return Choice::Quit;
    }
    if (input.KeyPressed(InputKey::Enter)) {
        return Choice::Restart;
    }
    if (input.KeyPressed(InputKey::Space)) {
        paused_ = !paused_;
    }
    // speed_ is an index into kSpeeds, not the speed itself. It is unsigned, so stepping down from
    // 0 would wrap round; the two guards keep it from 0 to 3.
    if (input.KeyPressed(InputKey::Right) && speed_ + 1 < kSpeeds.size()) {
        ++speed_;
    }
    if (input.KeyPressed(InputKey::Left) && speed_ > 0) {
        --speed_;
    }
    if (input.PointerPressed()) {
        const engine::ScreenPoint p = input.PointerPosition();
        for (int b = 0; b < ButtonCount; ++b) {
            if (!BoxOf(b, canvas.Height()).Contains(p.x, p.y)) {
                continue;
            }
            switch (b) {
            case PauseButton:
                paused_ = !paused_;
                break;
            case X1:
            case X2:
            case X4:
            case X8:
                // The speed buttons stand together in the order of kSpeeds: X4 is 3, less X1 gives
                // 2, and kSpeeds[2] is 4. Choosing a speed also resumes a paused replay.
                speed_ = static_cast<size_t>(b - X1);
                paused_ = false;
                break;
            case RestartButton:
                return Choice::Restart;
            case QuitButton:
                return Choice::Quit;
            }
        }
    }
    return Choice::Play;
}

void ReplayViewer::Draw(engine::Canvas& canvas, const ReplayPlayer& player) const {
    const int width = canvas.Width();
    const int height = canvas.Height();
    const float k = Scale(height);
    const float barTop = static_cast<float>(height) - kBarHeight * k;
    canvas.FillRect(0, barTop, static_cast<float>(width), kBarHeight * k, kBar);
    // The labels follow the order of the Button enum, so a new button needs its label at the same
    // place.
    const char* labels[ButtonCount] = {
        paused_ ? "Play" : "Pause", "x1", "x2", "x4", "x8", "Restart", "Quit"};
    for (int b = 0; b < ButtonCount; ++b) {
        const Box box = BoxOf(b, height);
        const bool chosen = b >= X1 && b <= X8 && static_cast<size_t>(b - X1) == speed_;
        canvas.FillRect(box.left, box.top, box.width, box.height, chosen ? kChosen : kButton);
        canvas.DrawText(labels[b], box.left, box.top, box.width, box.height, kTextSize * k, kText,
                        engine::TextAlign::Center, true);
    }
    const auto& replay = player.replay();
    char progress[160];
    std::snprintf(progress, sizeof progress, "Replay  %.1f / %.1f s   score %lld%s", player.now(),
                  replay.Seconds(), static_cast<long long>(replay.score),
                  player.Done() ? "   (ended)"
                  : paused_     ? "   (paused)"
                                : "");
    // ButtonCount is one past the last button, so its box marks where free space begins: 24 + 7 *
    // 164 = 1172 at height 1080. A picture 1920 wide then leaves 1920 - 1172 - 24 = 724 for the
    // text.
    const float textLeft = BoxOf(ButtonCount, height).left;
    const float textWidth = static_cast<float>(width) - textLeft - kLeft * k;
    if (textWidth <= 0) {
        return;
    }
    // A narrow window shrinks the line, then cuts it, rather than letting it run off.
    const engine::TextFit fit = canvas.FitText(progress, kTextSize * k, textWidth, kBarHeight * k);
    canvas.DrawText(fit.text, textLeft, barTop, textWidth, kBarHeight * k, fit.sizePx, kText,
                    engine::TextAlign::Right);
}
