#include "menus/IntroScript.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(IntroScript,
                [](engine::ClassInfo<IntroScript>& c) { c.Method("Now", &IntroScript::Now); })

void IntroScript::FirstTick() {}

void IntroScript::Tick(float) {}

void IntroScript::Now() {}
