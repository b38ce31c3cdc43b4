#include "engine/core/Label.h"

#include "engine/core/ClassRegistry.h"
#include "engine/render/Canvas.h"

#include <cmath>

namespace engine {

namespace {
float textSize = 1;
} // namespace

void Label::SetTextSize(float factor) {
    textSize = std::isfinite(factor) && factor > 0 ? factor : 1;
}

float Label::TextSize() {
    return textSize;
}

void Label::Draw(Canvas& canvas, const DrawView&) const {
    const UiRect* rect = Rect();
    // A text that shows nothing (a title about to fade in) is neither fitted nor drawn: the
    // frame looks the same without it.
    if (!rect || Color::ToByte(color.a) == 0) {
        return;
    }
    const UiBox box = rect->ScreenBox();
    const float textScale = rect->ScreenScale() * std::abs(rect->CombinedScale().y) * textSize;
    // Larger text may shrink back as far as the normal size's smallest, so a box that held its
    // text before still holds it.
    const TextFit& fit = fit_.Get(canvas, text, fontSize * textScale, box.width, box.height, bold,
                                  TextFit::Cut::End, TextFit::kSmallest / textSize);
    canvas.DrawText(fit.text, box.left, box.top, box.width, box.height, fit.sizePx, color,
                    TextAlignNamed(alignment), bold);
}

} // namespace engine
