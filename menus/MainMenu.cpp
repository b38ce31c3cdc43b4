#include "menus/MainMenu.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/render/NumberFormat.h"
#include "feedback/AudioManager.h"
#include "state/GameSaveLoad.h"

CHROMA_REGISTER(MainMenu, [](engine::ClassInfo<MainMenu>& c) {
    c.Method("PlayGame", &MainMenu::PlayGame);
    c.Method("QuitGame", &MainMenu::QuitGame);
    c.Method("EmptyCoins", &MainMenu::EmptyCoins);
})

void MainMenu::FirstTick() {
    if (VisitGoesOn(world())) {
        return;
    }
    // Two emptyings: the second catches coins that a late save load or a reward put back.
    Invoke("EmptyCoins", 0.1f);
    Invoke("EmptyCoins", 1.0f);
}

void MainMenu::Tick(float) {
    if (auto* label = cointext.Get()) {
        label->text = engine::NumberFormat::Thousands(GameSaveLoad::CValue);
    }
    if (auto* label = gemstext.Get()) {
        label->text = engine::NumberFormat::Thousands(GameSaveLoad::Gem);
    }
}

void MainMenu::PlayGame() {
    AudioManager::PlayIn(world(), "Button");
    // The world swaps scenes at the end of the frame; the menu keeps running until then.
    world().LoadScene("Level01");
}

void MainMenu::QuitGame() {
    world().Quit();
}

void MainMenu::EmptyCoins() {
    GameSaveLoad::CValue = 0;
}
