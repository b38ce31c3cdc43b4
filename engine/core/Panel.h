#pragma once
// A UI panel: a picture (a rounded frame by default) filling its element's box. Active panels
// are what the state line reports as shown, by entity name.

#include "engine/base/Color.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Drawable.h"

#include <string>

namespace engine {

class Panel : public UiDrawable, public ColorTarget {
    CHROMA_COMPONENT(Panel)
public:
    std::string picture = "panel";
    Color color{1, 1, 1, 1};

    void Fields(FieldVisitor& v) override {
        v("picture", picture);
        v("color", color);
    }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    void Draw(Canvas& canvas, const DrawView& view) const override;
};

} // namespace engine
