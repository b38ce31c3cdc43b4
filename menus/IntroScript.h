#pragma once
// The intro scene's timer: the app opens on the intro, which starts the games-service sign-in
// shortly after it appears and hands over to the main menu 4 s of game time after it starts,
// whether or not the sign-in has finished by then.

#include "engine/core/Behaviour.h"

class IntroScript : public engine::Behaviour {
    CHROMA_COMPONENT(IntroScript)
public:
    float time = 4; // seconds left before the main menu is loaded

    void Fields(engine::FieldVisitor& v) override { v("time", time); }

    void FirstTick() override;
    void Tick(float dt) override;

    // Starts the sign-in to the games service (the delayed call "Now").
    void Now();
};
