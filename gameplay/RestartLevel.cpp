/*
 * Registers two methods by name; each asks the world for a scene load, Restart with the running
 * scene's own name.
 */
#include "gameplay/RestartLevel.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"

CHROMA_REGISTER(RestartLevel, [](engine::ClassInfo<RestartLevel>& c) {
    c.Method("Restart", &RestartLevel::Restart);
    c.Method("Exit", &RestartLevel::Exit);
})

void RestartLevel::Restart() {
    world().LoadScene(world().SceneName());
}

void RestartLevel::Exit() {
    world().LoadScene("MainMenu");
}
