#pragma once
// Drives the pause menu's coin counter: it shows the run's purse, the same coins as the HUD's
// counter, with thousands separators, read again on every tick.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Label.h"

class CoinPauseMenuTotal : public engine::Behaviour {
    CHROMA_COMPONENT(CoinPauseMenuTotal)
public:
    void FirstTick() override;
    void Tick(float dt) override;

private:
    engine::Ref<engine::Label> text_; // the label of its own entity, taken on the first tick
};
