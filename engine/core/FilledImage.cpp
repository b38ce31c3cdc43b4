/*
 * Draws the picture through ClampedFill, because fillAmount can be set directly or through Fields,
 * past the clamp in SetFill.
 */
#include "engine/core/FilledImage.h"

#include "engine/core/ClassRegistry.h"
#include "engine/render/Canvas.h"

namespace engine {

void FilledImage::Draw(Canvas& canvas, const DrawView& view) const {
    const UiBox box = Bounds(view);
    canvas.DrawPictureFilled(picture, box.left, box.top, box.width, box.height, ClampedFill(),
                             color);
}

} // namespace engine
