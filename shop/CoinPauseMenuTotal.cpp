#include "shop/CoinPauseMenuTotal.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(CoinPauseMenuTotal)

void CoinPauseMenuTotal::FirstTick() {}

void CoinPauseMenuTotal::Tick(float) {}
