#include "menus/Hints.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Hints, [](engine::ClassInfo<Hints>& c) { c.Method("Control", &Hints::Control); })

void Hints::FirstTick() {}

void Hints::Control() {}

void Hints::HintsOn() {}

void Hints::HintsOff() {}
