/*
 * Shows or hides a selection frame by switching its sprite and panel together, skipping either one
 * when its reference is empty.
 */
#include "shipkit/BaseFrameController.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"

CHROMA_REGISTER(BaseFrameController, [](engine::ClassInfo<BaseFrameController>& c) {
    c.Method("TurnOn", &BaseFrameController::TurnOn);
    c.Method("TurnOff", &BaseFrameController::TurnOff);
})

void BaseFrameController::Init() {
    // Until this has run, sr is empty and TurnOn and TurnOff reach only the panel.
    sr = entity().Get<engine::SpriteDisplay>();
}

void BaseFrameController::TurnOn() {
    if (auto* sprite = sr.Get()) {
        sprite->enabled = true;
    }
    if (engine::Entity* p = panel.Get()) {
        p->SetActive(true);
    }
}

void BaseFrameController::TurnOff() {
    if (auto* sprite = sr.Get()) {
        sprite->enabled = false;
    }
    if (engine::Entity* p = panel.Get()) {
        p->SetActive(false);
    }
    repeatFire = false;
}
