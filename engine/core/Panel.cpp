/*
 * Draws the panel's picture sliced into a box worked out afresh from the view on each call.
 */
#include "engine/core/Panel.h"

#include "engine/core/ClassRegistry.h"
#include "engine/render/Canvas.h"

namespace engine {

void Panel::Draw(Canvas& canvas, const DrawView& view) const {
    const UiBox box = Bounds(view);
    canvas.DrawPictureSliced(picture, box.left, box.top, box.width, box.height, kSliceBorder,
                             color);
}

} // namespace engine
