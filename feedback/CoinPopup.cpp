#include "feedback/CoinPopup.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(CoinPopup)

void CoinPopup::FirstTick() {}

void CoinPopup::Tick(float) {}
