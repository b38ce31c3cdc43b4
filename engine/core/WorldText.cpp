#include "engine/core/WorldText.h"

#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/render/Canvas.h"

#include <cmath>

namespace engine {

// The text's box on screen: a line twice the font size high, wide enough for any text, placed by
// the alignment around the entity.
UiBox WorldText::Bounds(const DrawView& view) const {
    if (!view.camera) {
        return {};
    }
    const Placement placement = entity().WorldPlacement();
    const Vec2 at = view.camera->WorldToScreen(placement.position.XY());
    const float size = fontSize * std::abs(placement.scale.y) * view.camera->PixelsPerUnit().y;
    const float boxW = static_cast<float>(view.width) * 2;
    const TextAlign align = TextAlignNamed(alignment);
    const float left = align == TextAlign::Left    ? at.x
                       : align == TextAlign::Right ? at.x - boxW
                                                   : at.x - boxW / 2;
    return {left, at.y - size, boxW, size * 2};
}

void WorldText::Draw(Canvas& canvas, const DrawView& view) const {
    if (!view.camera) {
        return;
    }
    const UiBox box = Bounds(view);
    canvas.DrawText(text, box.left, box.top, box.width, box.height, box.height / 2, color,
                    TextAlignNamed(alignment), bold);
}

} // namespace engine
