#pragma once
// A UI text input field. A click focuses it; typed text is added while it has the focus, up
// to `characterLimit` characters (0 for no limit) and only characters from `allowed` when that
// is set; Backspace removes the last character, Enter or a click elsewhere ends the edit. The
// placeholder shows while the text is empty. Text too wide for the field is drawn smaller and
// then cut: at its start while it is being typed, so the end stays in view, else at its end.

#include "engine/base/Color.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Drawable.h"
#include "engine/render/TextFit.h"

#include <string>

namespace engine {

class InputField : public UiDrawable, public ColorTarget {
    CHROMA_COMPONENT(InputField)
public:
    std::string text;
    std::string placeholder = "Enter name...";
    int32_t characterLimit = 0;
    std::string allowed; // empty: any printable character
    float fontSize = 36;
    Color color{1, 1, 1, 1};
    Color placeholderColor{0.7f, 0.7f, 0.75f, 0.8f};
    std::string picture = "panel";

    void Fields(FieldVisitor& v) override {
        v("text", text);
        v("placeholder", placeholder);
        v("characterLimit", characterLimit);
        v("allowed", allowed);
        v("fontSize", fontSize);
        v("color", color);
        v("placeholderColor", placeholderColor);
        v("picture", picture);
    }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    void Draw(Canvas& canvas, const DrawView& view) const override;

    // Adds typed UTF-8 text, keeping the limit and the allowed characters; control characters
    // are dropped.
    void Type(const std::string& typed);
    void Backspace();
    // The same two edits on any text, for text fields drawn outside the scene's UI (a
    // service's dialog): `text` with `typed` added under the limit and the allowed characters,
    // and `text` without its last character.
    static std::string Typed(std::string text, const std::string& typed, const std::string& allowed,
                             int32_t characterLimit);
    static std::string WithoutLast(std::string text);
    bool focused = false;

private:
    mutable TextFitMemo fit_;
};

} // namespace engine
