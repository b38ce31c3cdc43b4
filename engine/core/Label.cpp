#include "engine/core/Label.h"

#include "engine/core/ClassRegistry.h"
#include "engine/render/Canvas.h"

#include <cmath>

namespace engine {

void Label::Draw(Canvas& canvas, const DrawView&) const {
    const UiRect* rect = Rect();
    if (!rect) {
        return;
    }
    const UiBox box = rect->ScreenBox();
    const float textScale = rect->ScreenScale() * std::abs(rect->CombinedScale().y);
    const TextFit& fit = fit_.Get(canvas, text, fontSize * textScale, box.width, box.height, bold);
    canvas.DrawText(fit.text, box.left, box.top, box.width, box.height, fit.sizePx, color,
                    TextAlignNamed(alignment), bold);
}

} // namespace engine
