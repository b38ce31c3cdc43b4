/*
 * Switches the hints entity on or off and keeps the label, hint and the stored setting in
 * agreement. The button and the restore at scene start both go through HintsOn and HintsOff, which
 * change all of them together.
 */
#include "menus/Hints.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "feedback/AudioManager.h"

CHROMA_REGISTER(Hints, [](engine::ClassInfo<Hints>& c) { c.Method("Control", &Hints::Control); })

namespace {

constexpr const char* kKey = "HintsOnOff";
constexpr int32_t kHintsOff = 100;
constexpr int32_t kHintsOn = 200;

// One write of the settings file per change.
void Store(int32_t value) {
    engine::Settings::SetInt(kKey, value);
}

} // namespace

void Hints::FirstTick() {
    // Any other stored value leaves the hints and the button text as the scene set them.
    const int32_t stored = engine::Settings::GetInt(kKey);
    if (stored == kHintsOff) {
        HintsOff();
    } else if (stored == kHintsOn) {
        HintsOn();
    }
}

void Hints::Control() {
    AudioManager::PlayIn(world(), "Button");
    // With a value other than 0 or 1 the button makes its sound but switches nothing.
    if (hint == 1) {
        HintsOff();
    } else if (hint == 0) {
        HintsOn();
    }
}

void Hints::HintsOn() {
    Store(kHintsOn);
    // The label and the entity are each optional; the choice is stored and hint is set even when
    // both are missing.
    if (auto* label = HintsText.Get()) {
        label->text = "Hints on";
    }
    hint = 1;
    if (engine::Entity* hints = HintsObject.Get()) {
        hints->SetActive(true);
    }
}

void Hints::HintsOff() {
    Store(kHintsOff);
    if (auto* label = HintsText.Get()) {
        label->text = "Hints off";
    }
    hint = 0;
    if (engine::Entity* hints = HintsObject.Get()) {
        hints->SetActive(false);
    }
}
