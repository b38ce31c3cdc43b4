#pragma once
// The colours switch of the main menu's settings: "Colours: standard" or "Colours: colour-blind
// friendly". The choice is stored under "ColourPalette" ("standard" or "colour-blind") and every
// window draws the colours' pictures in it from the start of the game on (Apply).

#include "art/Palette.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Label.h"

class ColourPaletteButton : public engine::Behaviour {
    CHROMA_COMPONENT(ColourPaletteButton)
public:
    engine::Ref<engine::Label> PaletteText; // the button's text

    void Fields(engine::FieldVisitor& v) override { v("PaletteText", PaletteText); }

    void FirstTick() override;

    // The button: plays "Button", then switches to the other palette.
    void ColourPalette();

    // The stored palette; a missing or unknown word is the standard one.
    static Palette Stored();
    // Stores the palette and draws in it.
    static void Choose(Palette palette);
    // Draws in the stored palette.
    static void Apply();

private:
    void Show();
};
