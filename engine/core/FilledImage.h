#pragma once
// A UI image that shows a fraction of its picture, filled from the left: 0 shows nothing, 1
// all of it. Values outside 0..1 are clamped when drawn and by SetFill.

#include "engine/base/Color.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Drawable.h"

#include <string>

namespace engine {

class FilledImage : public UiDrawable, public ColorTarget {
    CHROMA_COMPONENT(FilledImage)
public:
    std::string picture = "white";
    Color color{1, 1, 1, 1};
    float fillAmount = 1;

    void Fields(FieldVisitor& v) override {
        v("picture", picture);
        v("color", color);
        v("fillAmount", fillAmount);
    }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    void Draw(Canvas& canvas, const DrawView& view) const override;
    void SetFill(float amount) { fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }
    float ClampedFill() const { return fillAmount < 0 ? 0 : (fillAmount > 1 ? 1 : fillAmount); }
};

} // namespace engine
