#include "menus/MenuAnimation.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(MenuAnimation, [](engine::ClassInfo<MenuAnimation>& c) {
    c.Method("UpgradeIn", &MenuAnimation::UpgradeIn);
})

void MenuAnimation::FirstTick() {}

void MenuAnimation::UpgradeIn() {}
