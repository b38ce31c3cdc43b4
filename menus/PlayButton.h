#pragma once
// Makes the main menu's play button breathe: on the button's entity, it grows the local scale
// for about 3 s and shrinks it for about 3 s, in a 6-second cycle that restarts on every visit
// of the menu.

#include "engine/core/Behaviour.h"

class PlayButton : public engine::Behaviour {
    CHROMA_COMPONENT(PlayButton)
public:
    float timer2 = 6; // position in the breathing cycle, seconds, counting down from 6

    void Fields(engine::FieldVisitor& v) override { v("timer2", timer2); }

    void Tick(float dt) override;
};
