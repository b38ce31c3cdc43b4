#include "app/ReplayViewer.h"

#include "app/ReplayPlayer.h"

#include "engine/platform/Input.h"
#include "engine/render/Canvas.h"

#include <cstdio>
#include <string>

namespace {
// The bar along the bottom of the 1920 x 1080 picture.
constexpr float kBarTop = 1000;
constexpr float kBarHeight = 80;
constexpr float kButtonWidth = 150;
constexpr float kButtonHeight = 60;
constexpr float kGap = 14;
constexpr float kLeft = 24;
const engine::Color kBar{0.04f, 0.05f, 0.10f, 0.82f};
const engine::Color kButton{0.18f, 0.22f, 0.36f, 1};
const engine::Color kChosen{0.95f, 0.65f, 0.15f, 1};
const engine::Color kText{1, 1, 1, 1};
} // namespace

ReplayViewer::Box ReplayViewer::BoxOf(int button) {
    return {kLeft + static_cast<float>(button) * (kButtonWidth + kGap),
            kBarTop + (kBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight};
}

ReplayViewer::Choice ReplayViewer::Update(const engine::Input& input, engine::Canvas&) {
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
    if (input.KeyPressed(InputKey::Right) && speed_ + 1 < kSpeeds.size()) {
        ++speed_;
    }
    if (input.KeyPressed(InputKey::Left) && speed_ > 0) {
        --speed_;
    }
    if (input.PointerPressed()) {
        const engine::ScreenPoint p = input.PointerPosition();
        for (int b = 0; b < ButtonCount; ++b) {
            if (!BoxOf(b).Contains(p.x, p.y)) {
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
    canvas.FillRect(0, kBarTop, 1920, kBarHeight, kBar);
    const char* labels[ButtonCount] = {
        paused_ ? "Play" : "Pause", "x1", "x2", "x4", "x8", "Restart", "Quit"};
    for (int b = 0; b < ButtonCount; ++b) {
        const Box box = BoxOf(b);
        const bool chosen = b >= X1 && b <= X8 && static_cast<size_t>(b - X1) == speed_;
        canvas.FillRect(box.left, box.top, box.width, box.height, chosen ? kChosen : kButton);
        canvas.DrawText(labels[b], box.left, box.top, box.width, box.height, 30, kText,
                        engine::TextAlign::Center, true);
    }
    const auto& replay = player.replay();
    char progress[160];
    std::snprintf(progress, sizeof progress, "Replay  %.1f / %.1f s   score %lld%s", player.now(),
                  replay.Seconds(), static_cast<long long>(replay.score),
                  player.Done() ? "   (ended)"
                  : paused_     ? "   (paused)"
                                : "");
    const float textLeft = BoxOf(ButtonCount).left;
    canvas.DrawText(progress, textLeft, kBarTop, 1920 - textLeft - kLeft, kBarHeight, 30, kText,
                    engine::TextAlign::Right);
}
