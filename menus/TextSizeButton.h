#pragma once
// The text size switch of the main menu's settings: "Text size: normal" or "Text size: large"
// (every label a quarter larger, still fitted to its box), stored under "TextSize" ("normal"
// or "large") and applied from the start of the game on (Apply).

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Label.h"

class TextSizeButton : public engine::Behaviour {
    CHROMA_COMPONENT(TextSizeButton)
public:
    static constexpr float kLarge = 1.25f;

    engine::Ref<engine::Label> SizeText; // the button's text

    void Fields(engine::FieldVisitor& v) override { v("SizeText", SizeText); }

    void FirstTick() override;

    // The button: plays "Button", then switches between normal and large text.
    void TextSize();

    // True when the stored size is "large"; anything else is normal.
    static bool Large();
    // Draws every label at the stored size.
    static void Apply();

private:
    void Show();
};
