#pragma once
// A selection frame that drives its ship: the panel's controls call these operations to fire
// one volley, toggle repeating fire, fold and unfold, fire any animation trigger, and destroy
// the ship with its explosion and respawn a copy of it 2 s after the wreck is gone. A ship whose
// name holds "Ship7" fires from the bullet starters of its turrets "TurretLeft" and
// "TurretRight"; any other ship from the starter on its own entity. With no ship every action
// does nothing (the repeating-fire toggle still flips).

#include "engine/core/EntityRef.h"
#include "engine/core/Routine.h"
#include "shipkit/BaseFrameController.h"

#include <string>
#include <vector>

class BaseBulletStarter;

class FrameController : public BaseFrameController {
    CHROMA_COMPONENT(FrameController)
public:
    engine::EntityRef parentShip; // the ship this frame drives; may be empty

    void Fields(engine::FieldVisitor& v) override {
        BaseFrameController::Fields(v);
        v("parentShip", parentShip);
    }

    // Also marks the ship folded and stops its repeating fire (a "Ship7" ship's turrets go on).
    void TurnOff() override;

    void OneShot();
    void RepeatFire();
    void MakeDestroy();
    void UnfoldFold();
    void SetAnimationTrigger(std::string trigger);
    // Target of the delayed call "MakeCloneVisible": the stored copy becomes the ship.
    void MakeCloneVisible();

    bool FoldState() const { return fold; }
    engine::Entity* StoredClone() const { return shipClone.Get(); }

private:
    std::vector<BaseBulletStarter*> Starters() const;
    engine::Routine WaitForWreck(engine::EntityRef ship);

    engine::EntityRef shipClone; // the inactive copy kept for the respawn
    bool fold = true;            // the fold state last sent to the ship's animation
};
