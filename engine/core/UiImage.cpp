/*
 * Draws the picture over its element's box.
 */
#include "engine/core/UiImage.h"

#include "engine/core/ClassRegistry.h"
#include "engine/render/Canvas.h"

namespace engine {

void UiImage::Draw(Canvas& canvas, const DrawView& view) const {
    const UiBox box = Bounds(view);
    // The centre is passed, not the corner: left 100 and width 40 give 120.
    canvas.DrawPicture(picture, box.left + box.width / 2, box.top + box.height / 2, box.width,
                       box.height, 0, color);
}

} // namespace engine
