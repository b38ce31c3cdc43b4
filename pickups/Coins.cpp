#include "pickups/Coins.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Coins, [](engine::ClassInfo<Coins>& c) {
    c.Static("CValue", Coins::CValue);
    c.Static("C_All", Coins::C_All);
})

void Coins::FirstTick() {}

void Coins::Tick(float) {}
