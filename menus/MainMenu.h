#pragma once
// The main menu's own controls: it shows the coin purse and the gem balance, empties the purse
// shortly after the menu opens (the purse holds the coins of one run), starts a run with the
// play button and ends the app with the quit button. Coming back from the ship showcase is
// the same visit going on: the purse is not emptied again.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Label.h"
#include "engine/core/World.h"

class MainMenu : public engine::Behaviour {
    CHROMA_COMPONENT(MainMenu)
public:
    engine::Ref<engine::Label> cointext; // shows the coin purse
    engine::Ref<engine::Label> gemstext; // shows the gem balance

    void Fields(engine::FieldVisitor& v) override {
        v("cointext", cointext);
        v("gemstext", gemstext);
    }

    void FirstTick() override;
    void Tick(float dt) override;

    // The play button: plays "Button" and loads "Level01" in the background.
    void PlayGame();
    // The quit button: ends the app.
    void QuitGame();
    // Sets the coin purse to 0 (the delayed call "EmptyCoins", 0.1 s and 1 s in).
    void EmptyCoins();

    // Whether the menu now loaded goes on with the visit before (back from the showcase, which
    // is opened from the credits) rather than starting a new one.
    static bool VisitGoesOn(const engine::World& world) {
        return world.PreviousSceneName() == kShowcaseScene;
    }
    static constexpr const char* kShowcaseScene = "ShipShowcase";
};
