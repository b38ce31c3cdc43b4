/*
 * Runs a button's actions when it can be pressed, and draws its picture as a sliced box.
 */
#include "engine/core/Button.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/render/Canvas.h"

namespace engine {

bool Button::Click() {
    // An entity marked for destruction can still be active until the frame ends, so that is tested
    // separately.
    if (!interactable || !enabled || !entity().ActiveInScene() || entity().DestroyPending()) {
        return false;
    }
    // A copy: an action may change this button's list (or destroy it).
    const std::vector<UiAction> actions = onClick;
    for (const UiAction& action : actions) {
        action.Run();
    }
    // True even when the action list is empty.
    return true;
}

void Button::Draw(Canvas& canvas, const DrawView& view) const {
    Color tint = color;
    if (!interactable) {
        // White at full alpha becomes mid grey at 0.6.
        tint = {tint.r * 0.5f, tint.g * 0.5f, tint.b * 0.5f, tint.a * 0.6f};
    }
    const UiBox box = Bounds(view);
    canvas.DrawPictureSliced(picture, box.left, box.top, box.width, box.height, kSliceBorder, tint);
}

} // namespace engine
