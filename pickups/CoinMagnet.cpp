#include "pickups/CoinMagnet.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(CoinMagnet)

void CoinMagnet::FirstTick() {}

void CoinMagnet::TriggerContact(engine::Entity&) {}
