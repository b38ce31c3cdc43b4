#pragma once
// Makes the main menu's play button breathe: on the button's entity, it grows the local scale
// for about 3 s and shrinks it for about 3 s, in a 6-second cycle that restarts on every visit
// of the menu. The growth and the shrinking follow the frame times and need not cancel, so at
// the end of every cycle the button is put back to the scale it had on its first tick; the
// breathing never creeps larger or smaller over a long stay in the menu.

#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"

class PlayButton : public engine::Behaviour {
    CHROMA_COMPONENT(PlayButton)
public:
    float timer2 = 6; // position in the breathing cycle, seconds, counting down from 6

    void Fields(engine::FieldVisitor& v) override { v("timer2", timer2); }

    void FirstTick() override;
    void Tick(float dt) override;

private:
    engine::Vec2 startScale_{1, 1}; // the scale the scene gave the button
};
