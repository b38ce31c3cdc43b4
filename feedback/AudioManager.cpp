#include "feedback/AudioManager.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(AudioManager, [](engine::ClassInfo<AudioManager>& c) {
    c.Method("Play", &AudioManager::Play);
    c.Static("instance", AudioManager::instance);
})

void AudioManager::Created() {}

void AudioManager::Play(const std::string&) {}
