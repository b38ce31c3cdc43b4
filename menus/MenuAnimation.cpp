/*
 * Looks up the tagged panel once, on the first tick, and sets its animation trigger from a delayed
 * call.
 */
#include "menus/MenuAnimation.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

CHROMA_REGISTER(MenuAnimation, [](engine::ClassInfo<MenuAnimation>& c) {
    c.Method("UpgradeIn", &MenuAnimation::UpgradeIn);
})

void MenuAnimation::FirstTick() {
    engine::Entity* panel = world().FindWithTag("Panel");
    poi = panel;
    anim = panel ? panel->Get<engine::Animator>() : nullptr;
    Invoke("UpgradeIn", 1.0f);
}

void MenuAnimation::UpgradeIn() {
    // Empty when the first tick found no panel or no animator on it.
    if (auto* animator = anim.Get()) {
        animator->SetTrigger("trigger");
    }
}
