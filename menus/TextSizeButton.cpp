/*
 * Keeps no copy of the choice: TextSize stores the opposite of what Large reads, then Apply and
 * Show read it back. The write must therefore come first, or the labels and the button would still
 * follow the old size.
 */
#include "menus/TextSizeButton.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "feedback/AudioManager.h"

CHROMA_REGISTER(TextSizeButton, [](engine::ClassInfo<TextSizeButton>& c) {
    c.Method("TextSize", &TextSizeButton::TextSize);
})

namespace {
constexpr const char* kKey = "TextSize";
} // namespace

bool TextSizeButton::Large() {
    // The fallback makes a missing setting read as normal.
    return engine::Settings::GetText(kKey, "normal") == "large";
}

void TextSizeButton::Apply() {
    engine::Label::SetTextSize(Large() ? kLarge : 1.0f);
}

void TextSizeButton::FirstTick() {
    Apply();
    Show();
}

void TextSizeButton::TextSize() {
    AudioManager::PlayIn(world(), "Button");
    engine::Settings::SetText(kKey, Large() ? "normal" : "large");
    Apply();
    Show();
}

void TextSizeButton::Show() {
    if (auto* label = SizeText.Get()) {
        label->text = Large() ? "Text size: large" : "Text size: normal";
    }
}
