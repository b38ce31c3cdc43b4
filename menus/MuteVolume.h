#pragma once
// The sound toggle: switches all sound on or off through the master volume, shows the matching
// picture on its button, and keeps the choice in the stored settings under "Mute" (200 on,
// 100 off), so it holds across scenes and restarts. Every scene that carries one first puts the
// sound on and then restores the stored choice.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/UiImage.h"

#include <string>

class MuteVolume : public engine::Behaviour {
    CHROMA_COMPONENT(MuteVolume)
public:
    static inline float volume = 1; // 1 while sound is on, 0 while it is off (process-wide)

    engine::Ref<engine::UiImage> image; // the toggle button's picture
    std::string pic1;                   // picture name shown while sound is on
    std::string pic2;                   // picture name shown while sound is off

    void Fields(engine::FieldVisitor& v) override {
        v("image", image);
        v("pic1", pic1);
        v("pic2", pic2);
    }

    void FirstTick() override;

    // The sound button: plays "Button", then schedules the switch.
    void Control();
    // Sound on / off (the delayed calls "VolumeUp" and "VolumeDown").
    void VolumeUp();
    void VolumeDown();
};
