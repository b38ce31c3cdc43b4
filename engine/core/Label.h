#pragma once
// A UI text label in its element's box: size in reference units, colour, alignment (left,
// center or right; vertically centred), bold or regular. A text too wide for the box is drawn
// smaller and at last cut with an ellipsis (TextFit); the text itself stays as it is.

#include "engine/base/Color.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Drawable.h"
#include "engine/render/TextFit.h"

#include <string>

namespace engine {

class Label : public UiDrawable, public ColorTarget {
    CHROMA_COMPONENT(Label)
public:
    std::string text;
    float fontSize = 36;
    Color color{1, 1, 1, 1};
    std::string alignment = "center";
    bool bold = false;

    void Fields(FieldVisitor& v) override {
        v("text", text);
        v("fontSize", fontSize);
        v("color", color);
        v("alignment", alignment);
        v("bold", bold);
    }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    void Draw(Canvas& canvas, const DrawView& view) const override;

    // Every label and text field is drawn this much larger than its font size says (1 by
    // default; a larger text setting raises it), still fitted to its box, where it may shrink
    // as far as the normal size's smallest. Process-wide.
    static void SetTextSize(float factor);
    static float TextSize();

private:
    mutable TextFitMemo fit_;
};

} // namespace engine
