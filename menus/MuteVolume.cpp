#include "menus/MuteVolume.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(MuteVolume, [](engine::ClassInfo<MuteVolume>& c) {
    c.Method("Control", &MuteVolume::Control);
    c.Method("VolumeUp", &MuteVolume::VolumeUp);
    c.Method("VolumeDown", &MuteVolume::VolumeDown);
    c.Static("volume", MuteVolume::volume);
})

void MuteVolume::FirstTick() {}

void MuteVolume::Control() {}

void MuteVolume::VolumeUp() {}

void MuteVolume::VolumeDown() {}
