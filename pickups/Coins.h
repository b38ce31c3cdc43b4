#pragma once
// The coin counter of the play scene: a text label that shows the coin purse on every tick and
// briefly enlarges whenever the purse rises above the highest value it has shown in this scene.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Label.h"

#include <cstdint>

class Coins : public engine::Behaviour {
    CHROMA_COMPONENT(Coins)
public:
    // Process-wide; nothing uses them: the purse is GameSaveLoad::CValue.
    static inline int32_t CValue = 0;
    static inline int32_t C_All = 0;

    engine::Ref<engine::Label> score2; // the counter's label; the one on its own entity after
                                       // the first tick
    int32_t temp = 0;                  // highest purse value seen so far in this scene
    float timer = 0;                   // time until the label size is reset, seconds

    void Fields(engine::FieldVisitor& v) override {
        v("score2", score2);
        v("temp", temp);
        v("timer", timer);
    }

    // Resets the size and finds the label on the counter's own entity.
    void FirstTick() override;
    // Shows the purse and pulses the label when it grows.
    void Tick(float dt) override;
};
