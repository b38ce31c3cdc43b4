#pragma once
// One entry of the sound manager's table: the name a sound is played by, its clip and how the
// clip is played. The entries are edited in the scene; the channel is made by the sound manager
// when its entity is created.

#include "engine/core/ComponentRef.h"
#include "engine/core/Fields.h"
#include "engine/core/PlaybackChannel.h"

#include <string>

struct Sound {
    std::string name; // the name the entry is played under
    std::string clip; // the synthesised clip's name
    float volume = 1; // edited in the range 0 to 1
    float pitch = 1;  // edited in the range 0.3 to 3
    bool loop = false;
    engine::Ref<engine::PlaybackChannel> source; // made by the sound manager; not edited

    void Fields(engine::FieldVisitor& v) {
        v("name", name);
        v("clip", clip);
        v("volume", volume);
        v("pitch", pitch);
        v("loop", loop);
    }
};
