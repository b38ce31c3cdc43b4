/*
 * Looks up the UiRect on the drawable's own entity at each call, giving a default UiBox when there
 * is none, and turns alignment words into TextAlign values.
 */
#include "engine/core/Drawable.h"

#include "engine/core/Entity.h"

namespace engine {

const UiRect* UiDrawable::Rect() const {
    return entity().Get<UiRect>();
}

UiBox UiDrawable::Bounds(const DrawView&) const {
    const UiRect* rect = Rect();
    return rect ? rect->ScreenBox() : UiBox{};
}

TextAlign TextAlignNamed(const std::string& alignment) {
    if (alignment == "left") {
        return TextAlign::Left;
    }
    if (alignment == "right") {
        return TextAlign::Right;
    }
    return TextAlign::Center;
}

} // namespace engine
