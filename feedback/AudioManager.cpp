#include "feedback/AudioManager.h"

#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(AudioManager, [](engine::ClassInfo<AudioManager>& c) {
    c.Method("Play", &AudioManager::Play);
    c.Static("instance", AudioManager::instance);
})

void AudioManager::Created() {
    if (AudioManager* live = instance.Get(); live && live != this) {
        // A later scene carried its own copy: the first manager keeps playing.
        world().Destroy(entity());
        return;
    }
    instance = this;
    world().KeepAcrossScenes(entity());
    for (Sound& sound : sounds) {
        auto* channel = entity().Add<engine::PlaybackChannel>();
        // The synthesised clips carry the sound names, so an entry without a clip plays its
        // own name.
        channel->clip = sound.clip.empty() ? sound.name : sound.clip;
        channel->volume = sound.volume;
        channel->pitch = sound.pitch;
        channel->loop = sound.loop;
        sound.source = channel;
    }
}

void AudioManager::Play(const std::string& name) {
    if (AudioManager* live = instance.Get(); live && live != this) {
        // A copy on its way out has no channels; the live manager plays instead.
        live->Play(name);
        return;
    }
    for (Sound& sound : sounds) {
        if (sound.name == name) {
            if (auto* channel = sound.source.Get()) {
                channel->Play();
            }
            return;
        }
    }
    engine::Log::Info(name + "  not found");
}

void AudioManager::PlayIn(engine::World& world, const std::string& name) {
    if (AudioManager* audio = world.FindByType<AudioManager>()) {
        audio->Play(name);
    }
}
