#include "gameplay/RestartLevel.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(RestartLevel, [](engine::ClassInfo<RestartLevel>& c) {
    c.Method("Restart", &RestartLevel::Restart);
    c.Method("Exit", &RestartLevel::Exit);
})

void RestartLevel::Restart() {}

void RestartLevel::Exit() {}
