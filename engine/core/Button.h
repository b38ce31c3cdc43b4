#pragma once
// A UI button. A click (a press and release inside it, or the script's "press") runs its
// actions when the button is interactable and active in the scene; a button that is not
// interactable is drawn dimmed and does nothing.

#include "engine/base/Color.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Drawable.h"
#include "engine/core/UiAction.h"

#include <string>
#include <vector>

namespace engine {

class Button : public UiDrawable, public ColorTarget {
    CHROMA_COMPONENT(Button)
public:
    bool interactable = true;
    std::string picture = "button";
    Color color{1, 1, 1, 1};
    std::vector<UiAction> onClick;
    // Escape presses the topmost active button marked so (a panel's close button, the pause
    // button), as desktop players expect.
    bool cancel = false;

    void Fields(FieldVisitor& v) override {
        v("interactable", interactable);
        v("cancel", cancel);
        v("picture", picture);
        v("color", color);
        v("onClick", onClick);
    }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    void Draw(Canvas& canvas, const DrawView& view) const override;

    // Runs the actions; false when the button is not interactable or not active.
    bool Click();
};

} // namespace engine
