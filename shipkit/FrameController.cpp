/*
 * Relays the panel's actions to the ship in parentShip, looking up its components afresh on each
 * call because a respawn puts another entity there. MakeDestroy starts the explosion and stores an
 * inactive copy, WaitForWreck polls until the old ship is gone, and MakeCloneVisible turns the
 * copy into the new parentShip. The inherited repeatFire is the panel's toggle and is separate
 * from the flag of the same name in each starter.
 */
#include "shipkit/FrameController.h"

#include "engine/core/Animator.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "shipkit/BaseBulletStarter.h"
#include "shipkit/ExplosionController.h"

// WaitForWreck schedules "MakeCloneVisible" by this string, so the two must stay the same.
CHROMA_REGISTER(FrameController, [](engine::ClassInfo<FrameController>& c) {
    c.Method("TurnOn", &FrameController::TurnOn);
    c.Method("TurnOff", &FrameController::TurnOff);
    c.Method("OneShot", &FrameController::OneShot);
    c.Method("RepeatFire", &FrameController::RepeatFire);
    c.Method("MakeDestroy", &FrameController::MakeDestroy);
    c.Method("UnfoldFold", &FrameController::UnfoldFold);
    c.Method("SetAnimationTrigger", &FrameController::SetAnimationTrigger);
    c.Method("MakeCloneVisible", &FrameController::MakeCloneVisible);
})

namespace {

bool IsShip7(const engine::Entity& ship) {
    return ship.name.find("Ship7") != std::string::npos;
}

} // namespace

std::vector<BaseBulletStarter*> FrameController::Starters() const {
    std::vector<BaseBulletStarter*> found;
    engine::Entity* ship = parentShip.Get();
    if (!ship) {
        return found;
    }
    if (IsShip7(*ship)) {
        // A turret that is missing or has no starter is left out, so a "Ship7" ship yields zero,
        // one or two starters.
        for (const char* turret : {"TurretLeft", "TurretRight"}) {
            if (engine::Entity* child = ship->FindChild(turret)) {
                if (auto* starter = child->Get<BaseBulletStarter>()) {
                    found.push_back(starter);
                }
            }
        }
    } else if (auto* starter = ship->Get<BaseBulletStarter>()) {
        found.push_back(starter);
    }
    return found;
}

void FrameController::TurnOff() {
    BaseFrameController::TurnOff();
    fold = true;
    engine::Entity* ship = parentShip.Get();
    if (ship && !IsShip7(*ship)) {
        for (BaseBulletStarter* starter : Starters()) {
            starter->repeatFire = false;
        }
    }
}

void FrameController::OneShot() {
    for (BaseBulletStarter* starter : Starters()) {
        starter->MakeOneShot();
    }
}

void FrameController::RepeatFire() {
    repeatFire = !repeatFire;
    for (BaseBulletStarter* starter : Starters()) {
        if (repeatFire) {
            // A starter that is already firing keeps its current routine, as StartRepeateFire
            // returns early then.
            starter->StartRepeateFire();
        } else {
            starter->repeatFire = false;
        }
    }
}

void FrameController::UnfoldFold() {
    engine::Entity* ship = parentShip.Get();
    if (!ship) {
        return;
    }
    // The state begins as folded (true), so the first call sends false and unfolds the ship.
    fold = !fold;
    if (auto* animator = ship->Get<engine::Animator>()) {
        animator->SetBool("fold", fold);
    }
}

void FrameController::SetAnimationTrigger(std::string trigger) {
    engine::Entity* ship = parentShip.Get();
    if (!ship) {
        return;
    }
    if (auto* animator = ship->Get<engine::Animator>()) {
        animator->SetTrigger(trigger);
    }
}

void FrameController::MakeDestroy() {
    engine::Entity* ship = parentShip.Get();
    if (!ship) {
        return;
    }
    if (auto* explosion = ship->Get<ExplosionController>()) {
        explosion->StartExplosion();
    }
    // A second destroy while the ship is still exploding replaces the stored copy with a new
    // one. It is copied from the stored copy, not from the ship, which has lost parts to its
    // explosion by now; the replaced copy was never shown, so it goes.
    engine::Entity* old = shipClone.Get();
    engine::Entity* copy = world().Clone(old ? *old : *ship);
    if (old) {
        world().Destroy(*old);
    }
    if (copy) {
        // A copy made from the stored copy would carry that one's older position, so the ship's
        // current place is set here.
        copy->SetPosition(ship->Position());
        copy->SetRotation(0);
        copy->SetActive(false);
    }
    shipClone = copy;
    StartRoutine(WaitForWreck(parentShip));
}

engine::Routine FrameController::WaitForWreck(engine::EntityRef ship) {
    while (engine::Entity* e = ship.Get()) {
        (void)e;
        co_await engine::Wait(0.1f);
    }
    // The poll notices the loss up to about 0.1 s late, and the 2 s delay counts from then.
    Invoke("MakeCloneVisible", 2.0f);
}

void FrameController::MakeCloneVisible() {
    engine::Entity* copy = shipClone.Get();
    // A second destroy during one explosion starts a second wait, so this can be called again
    // after the copy is shown; shipClone is empty by then.
    if (!copy) {
        return;
    }
    parentShip = copy;
    shipClone.Reset();
    copy->SetActive(true);
}
