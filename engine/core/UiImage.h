#pragma once
// A UI image: a picture, swappable at run time, tinted by `color`, filling its element's box.

#include "engine/base/Color.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Drawable.h"

#include <string>

namespace engine {

class UiImage : public UiDrawable, public ColorTarget {
    CHROMA_COMPONENT(UiImage)
public:
    std::string picture = "white";
    Color color{1, 1, 1, 1};
    bool preserveAspect = false;

    void Fields(FieldVisitor& v) override {
        v("picture", picture);
        v("color", color);
        v("preserveAspect", preserveAspect);
    }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    void Draw(Canvas& canvas, const DrawView& view) const override;
};

} // namespace engine
