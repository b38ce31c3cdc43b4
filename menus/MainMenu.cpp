#include "menus/MainMenu.h"

#include "engine/core/ClassRegistry.h"
#include "state/GameSaveLoad.h"

CHROMA_REGISTER(MainMenu, [](engine::ClassInfo<MainMenu>& c) {
    c.Method("PlayGame", &MainMenu::PlayGame);
    c.Method("QuitGame", &MainMenu::QuitGame);
    c.Method("EmptyCoins", &MainMenu::EmptyCoins);
})

void MainMenu::FirstTick() {}

void MainMenu::Tick(float) {}

void MainMenu::PlayGame() {}

void MainMenu::QuitGame() {}

void MainMenu::EmptyCoins() {
    GameSaveLoad::CValue = 0;
}
