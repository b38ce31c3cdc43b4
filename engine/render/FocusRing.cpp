#include "engine/render/FocusRing.h"

#include "engine/platform/Input.h"
#include "engine/render/Canvas.h"

#include <cmath>
#include <limits>

namespace engine {

bool FocusRing::Update(const Input& input, bool hasTargets) {
    if (!hasTargets || !input.UsingKeys()) {
        shown_ = false;
        return false;
    }
    if (shown_) {
        return true;
    }
    if (Step(input) || Press(input)) {
        shown_ = true;
    }
    return false;
}

std::optional<Control> FocusRing::Step(const Input& input) {
    for (Control c : {Control::Left, Control::Right, Control::Up, Control::Down}) {
        if (input.ControlPressed(c)) {
            return c;
        }
    }
    return std::nullopt;
}

bool FocusRing::Press(const Input& input) {
    return input.ControlPressed(Control::Fire) || input.ControlPressed(Control::Press);
}

bool FocusRing::Back(const Input& input) {
    return input.ControlPressed(Control::Back);
}

namespace {

// How far the intervals [a0, a1] and [b0, b1] lie apart (0 when they overlap).
float Gap(float a0, float a1, float b0, float b1) {
    return std::max({0.0f, b0 - a1, a0 - b1});
}

} // namespace

std::optional<size_t> FocusRing::Nearest(const std::vector<Box>& boxes, size_t from,
                                         Control direction) {
    if (from >= boxes.size()) {
        return std::nullopt;
    }
    const Box& a = boxes[from];
    const bool horizontal = direction == Control::Left || direction == Control::Right;
    const float sign = direction == Control::Left || direction == Control::Up ? -1.0f : 1.0f;
    constexpr float kOffLine = 1e6f;
    std::optional<size_t> best;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i == from) {
            continue;
        }
        const Box& b = boxes[i];
        const float along =
            sign * (horizontal ? b.CenterX() - a.CenterX() : b.CenterY() - a.CenterY());
        if (along < 1.0f) {
            continue; // not that way (or level with it)
        }
        // Off to the side: the gap between the boxes across the direction, then the centres'
        // offset so that of two in the same row the better lined up wins.
        const float side = horizontal ? Gap(a.top, a.top + a.height, b.top, b.top + b.height)
                                      : Gap(a.left, a.left + a.width, b.left, b.left + b.width);
        const float offset =
            std::fabs(horizontal ? b.CenterY() - a.CenterY() : b.CenterX() - a.CenterX());
        // One in line with it (side 0) beats every one off to the side.
        const float score = (side > 0 ? kOffLine : 0.0f) + along + 3.0f * side + 0.1f * offset;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

void FocusRing::Draw(Canvas& canvas, const Box& box, float thickness) {
    const float t = std::max(2.0f, std::round(thickness));
    const float edge = std::max(1.0f, std::round(t / 3));
    const Color dark{0.02f, 0.03f, 0.08f, 0.9f};
    const Color bright{1.0f, 0.86f, 0.2f, 1.0f};
    auto frame = [&canvas](float l, float top, float w, float h, float width, Color c) {
        canvas.FillRect(l, top, w, width, c);
        canvas.FillRect(l, top + h - width, w, width, c);
        canvas.FillRect(l, top + width, width, h - 2 * width, c);
        canvas.FillRect(l + w - width, top + width, width, h - 2 * width, c);
    };
    // Dark outside, bright band, dark inside, the band starting a gap away from the box.
    const float gap = edge;
    const float outer = gap + t + edge;
    frame(box.left - outer, box.top - outer, box.width + 2 * outer, box.height + 2 * outer, edge,
          dark);
    const float band = gap + t;
    frame(box.left - band, box.top - band, box.width + 2 * band, box.height + 2 * band, t, bright);
    frame(box.left - gap, box.top - gap, box.width + 2 * gap, box.height + 2 * gap, edge, dark);
}

} // namespace engine
