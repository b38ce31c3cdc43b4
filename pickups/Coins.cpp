#include "pickups/Coins.h"

#include "state/GameSaveLoad.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/NumberFormat.h"

CHROMA_REGISTER(Coins, [](engine::ClassInfo<Coins>& c) {
    c.Static("CValue", Coins::CValue);
    c.Static("C_All", Coins::C_All);
})

namespace {

constexpr float kNormalSize = 28;
constexpr float kEnlargedSize = 30;
constexpr float kEnlargedFor = 0.12f; // seconds
constexpr float kResetEvery = 0.3f;   // seconds

} // namespace

void Coins::FirstTick() {
    temp = 0;
    timer = 0;
    // The label placed in the scene goes back to its normal size; from now on the counter
    // writes to the label on its own entity.
    if (engine::Label* placed = score2.Get()) {
        placed->fontSize = kNormalSize;
    }
    score2 = entity().Get<engine::Label>();
    if (engine::Label* label = score2.Get()) {
        label->text = engine::NumberFormat::Thousands(GameSaveLoad::CValue);
    }
}

void Coins::Tick(float dt) {
    engine::Label* label = score2.Get();
    if (label) {
        label->text = engine::NumberFormat::Thousands(GameSaveLoad::CValue);
    }
    timer -= dt;
    if (timer <= 0) {
        timer = kResetEvery;
        if (label) {
            label->fontSize = kNormalSize;
        }
    }
    // The purse rose above anything shown so far in this scene: one short pulse.
    if (GameSaveLoad::CValue > temp) {
        if (label) {
            label->fontSize = kEnlargedSize;
        }
        timer = kEnlargedFor;
        temp = GameSaveLoad::CValue;
    }
}
