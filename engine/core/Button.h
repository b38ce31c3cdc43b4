#pragma once
// A UI button. A click (a press and release inside it by the mouse or a touch, the focus ring's
// press, its shortcut, or the script's "press") runs its actions when the button is
// interactable and active in the scene; a button that is not interactable is drawn dimmed and
// does nothing. The keys' and pad's virtual finger never clicks one.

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
    // Whether the keys' focus can ring it. The run's own buttons are not (the keys fly the ship
    // there), nor are the see-through blockers behind a panel.
    bool focusable = true;
    // Where the focus goes first when a screen comes up with nothing ringed yet.
    bool focusFirst = false;
    // A control of the controls table ("LevelUp") that presses the button from anywhere, as
    // long as a click on it would reach it.
    std::string shortcut;

    void Fields(FieldVisitor& v) override {
        v("interactable", interactable);
        v("cancel", cancel);
        v("focusable", focusable);
        v("focusFirst", focusFirst);
        v("shortcut", shortcut);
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
