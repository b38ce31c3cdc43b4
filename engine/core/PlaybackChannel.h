#pragma once
// A playback channel on an entity: one clip (by name, from the synthesised clips) with its
// volume, pitch and loop flag. Playing restarts the clip from its start. The channel stops when
// its entity is destroyed.

#include "engine/core/Component.h"

#include <string>

namespace engine {

class PlaybackChannel : public Component {
    CHROMA_COMPONENT(PlaybackChannel)
public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnCreate = false;

    void Fields(FieldVisitor& v) override {
        v("clip", clip);
        v("volume", volume);
        v("pitch", pitch);
        v("loop", loop);
        v("playOnCreate", playOnCreate);
    }

    // Plays the clip from the start; an unknown clip name is logged and nothing plays.
    void Play();
    void Stop();
    bool IsPlaying() const;

protected:
    void Attached() override;
    void Detached() override;

private:
    int channel_ = -1;
};

} // namespace engine
