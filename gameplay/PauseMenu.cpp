#include "gameplay/PauseMenu.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(PauseMenu, [](engine::ClassInfo<PauseMenu>& c) {
    c.Static("GameIsPaused", PauseMenu::GameIsPaused);
    c.Static("GameBeganToEnd", PauseMenu::GameBeganToEnd);
    c.Static("GameEnded", PauseMenu::GameEnded);
})
