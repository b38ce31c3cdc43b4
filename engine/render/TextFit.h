#pragma once
// How a text fits its box: the one place where every label's layout is decided, so a
// player's text size setting needs to scale only the size asked for. A text too wide for its
// box is set smaller, a whole pixel size at a time, down to the smallest size (a share of the
// size asked for); a line still too wide there is cut between whole characters and ends in
// "…" (or, for text being typed, starts with "…" so its end stays in view). Several lines
// also shrink to fit the box's height; a single line is only held to the width, since the
// room above and below its glyphs is the font's and not the text's.

#include <functional>
#include <string>
#include <utility>

namespace engine {

class Canvas;

struct TextFit {
    // Which end of a line goes when even the smallest size is too wide.
    enum class Cut { End, Start };
    // A text's drawn width and height at a whole pixel size.
    using Measure = std::function<std::pair<int, int>(const std::string& utf8, int sizePx)>;

    std::string text; // what is drawn
    float sizePx = 0; // at this size

    // The smallest size, as a share of the size asked for.
    static constexpr float kSmallest = 0.7f;
    static constexpr const char* kEllipsis = "\u2026";

    // A box of no width or height leaves the text as it is.
    static TextFit Of(const std::string& utf8, float sizePx, float boxW, float boxH,
                      const Measure& measure, Cut cut = Cut::End, float smallest = kSmallest);
};

// One label's last fit, kept so that a label which does not change is not measured again
// frame after frame.
class TextFitMemo {
public:
    const TextFit& Get(Canvas& canvas, const std::string& utf8, float sizePx, float boxW,
                       float boxH, bool bold, TextFit::Cut cut = TextFit::Cut::End,
                       float smallest = TextFit::kSmallest);

private:
    std::string text_;
    float sizePx_ = -1, boxW_ = 0, boxH_ = 0;
    bool bold_ = false;
    TextFit::Cut cut_ = TextFit::Cut::End;
    float smallest_ = TextFit::kSmallest;
    TextFit fit_;
};

} // namespace engine
