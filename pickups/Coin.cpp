#include "pickups/Coin.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Coin)

void Coin::FirstTick() {}

void Coin::Tick(float) {}

void Coin::TriggerContact(engine::Entity&) {}
