#include "menus/MuteVolume.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/Settings.h"
#include "feedback/AudioManager.h"

CHROMA_REGISTER(MuteVolume, [](engine::ClassInfo<MuteVolume>& c) {
    c.Method("Control", &MuteVolume::Control);
    c.Method("VolumeUp", &MuteVolume::VolumeUp);
    c.Method("VolumeDown", &MuteVolume::VolumeDown);
    c.Static("volume", MuteVolume::volume);
})

namespace {

constexpr const char* kKey = "Mute";
constexpr int32_t kSoundOff = 100;
constexpr int32_t kSoundOn = 200;

// One write of the settings file per change.
void Store(int32_t value) {
    engine::Settings::SetInt(kKey, value);
}

} // namespace

void MuteVolume::FirstTick() {
    world().systems().audio().SetMasterVolume(1);
    volume = 1;
    // Any other stored value leaves the sound on and the key as it is.
    const int32_t stored = engine::Settings::GetInt(kKey);
    if (stored == kSoundOff) {
        Invoke("VolumeDown", 0);
    } else if (stored == kSoundOn) {
        Invoke("VolumeUp", 0);
    }
}

void MuteVolume::Control() {
    // The click starts before the switch, which happens in the delayed call.
    AudioManager::PlayIn(world(), "Button");
    if (volume == 0) {
        Invoke("VolumeUp", 0);
    } else if (volume == 1) {
        Invoke("VolumeDown", 0);
    }
}

void MuteVolume::VolumeUp() {
    world().systems().audio().SetMasterVolume(1);
    volume = 1;
    Store(kSoundOn);
    if (auto* picture = image.Get()) {
        picture->picture = pic1;
    }
}

void MuteVolume::VolumeDown() {
    world().systems().audio().SetMasterVolume(0);
    volume = 0;
    Store(kSoundOff);
    if (auto* picture = image.Get()) {
        picture->picture = pic2;
    }
}
