/*
 * Plays the sound named "Button" through the world's audio manager, or nothing when it has none.
 */
#include "feedback/ClickSound.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "feedback/AudioManager.h"

CHROMA_REGISTER(ClickSound,
                [](engine::ClassInfo<ClickSound>& c) { c.Method("Click", &ClickSound::Click); })

void ClickSound::Click() {
    AudioManager::PlayIn(world(), "Button");
}
