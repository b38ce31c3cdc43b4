#pragma once
// Starts the entry animation of the main menu's panel 1 s after the menu opens. The panel is
// the entity tagged "Panel"; without it, or without its animation controller, the menu simply
// shows no entry animation.

#include "engine/core/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"

class MenuAnimation : public engine::Behaviour {
    CHROMA_COMPONENT(MenuAnimation)
public:
    engine::EntityRef poi;              // the menu panel, found by its tag "Panel"
    engine::Ref<engine::Animator> anim; // the menu panel's animation controller

    void Fields(engine::FieldVisitor& v) override {
        v("poi", poi);
        v("anim", anim);
    }

    void FirstTick() override;

    // Sends the trigger "trigger" to the panel's animation (the delayed call "UpgradeIn").
    void UpgradeIn();
};
