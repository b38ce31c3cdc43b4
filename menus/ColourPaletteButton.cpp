/*
 * Keeps the palette choice in the settings and switches the canvas's picture variant to match. The
 * stored word is the only state: Choose writes it, and Apply, the toggle and the label read it
 * back through Stored. FirstTick applies it and fills in the label.
 */
#include "menus/ColourPaletteButton.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/render/Canvas.h"
#include "feedback/AudioManager.h"

CHROMA_REGISTER(ColourPaletteButton, [](engine::ClassInfo<ColourPaletteButton>& c) {
    c.Method("ColourPalette", &ColourPaletteButton::ColourPalette);
})

namespace {

constexpr const char* kKey = "ColourPalette";
constexpr const char* kStandard = "standard";
constexpr const char* kColourBlind = "colour-blind";

} // namespace

Palette ColourPaletteButton::Stored() {
    return engine::Settings::GetText(kKey, kStandard) == kColourBlind ? Palette::ColourBlind
                                                                      : Palette::Standard;
}

void ColourPaletteButton::Choose(Palette palette) {
    engine::Settings::SetText(kKey, palette == Palette::ColourBlind ? kColourBlind : kStandard);
    // Has to follow the write, since Apply takes the palette from the settings and not from the
    // argument.
    Apply();
}

void ColourPaletteButton::Apply() {
    engine::Canvas::UsePictureVariant(Stored() == Palette::ColourBlind ? kColourBlindSuffix : "");
}

void ColourPaletteButton::FirstTick() {
    Apply();
    Show();
}

void ColourPaletteButton::ColourPalette() {
    AudioManager::PlayIn(world(), "Button");
    Choose(Stored() == Palette::ColourBlind ? Palette::Standard : Palette::ColourBlind);
    Show();
}

void ColourPaletteButton::Show() {
    // Without a label the palette still switches; only the text is skipped.
    if (auto* label = PaletteText.Get()) {
        label->text = Stored() == Palette::ColourBlind ? "Colours: colour-blind friendly"
                                                       : "Colours: standard";
    }
}
