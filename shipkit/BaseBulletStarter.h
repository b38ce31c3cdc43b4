#pragma once
// Fires a multi-part ship's bullets from its muzzle points: one volley from every muzzle, or
// repeating fire at a fixed delay, from all muzzles at once or from one muzzle after the
// other; and launches bombs. A bullet leaves along its muzzle's down axis with no rotation of
// its own; a bomb leaves from its marker, turned like it, along the starter's own down axis.

#include "engine/core/Behaviour.h"
#include "engine/core/EntityRef.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"

#include <cstdint>
#include <vector>

class BaseBulletStarter : public engine::Behaviour {
    CHROMA_COMPONENT(BaseBulletStarter)
public:
    BaseBulletStarter() = default;
    // A copy (a respawned ship) takes the fields; its repeating fire is off, as no routine of
    // its own runs yet.
    BaseBulletStarter(const BaseBulletStarter& other);

    engine::TemplateRef bulletTemplate;
    std::vector<engine::EntityRef> bulletStartPoses; // the muzzles
    int32_t bulletSortingOrder = 0;                  // 0 leaves the template's own order
    float bulletSpeed = 0;                           // units per second
    float fireDelay = 0;                             // seconds between volleys
    bool fireInSequence = false; // repeating fire uses one muzzle per volley, in turn
    engine::TemplateRef bombTemplate;
    engine::EntityRef bombStartPos;
    float bombSpeed = 0; // units per second

    void Fields(engine::FieldVisitor& v) override {
        v("bulletTemplate", bulletTemplate);
        v("bulletStartPoses", bulletStartPoses);
        v("bulletSortingOrder", bulletSortingOrder);
        v("bulletSpeed", bulletSpeed);
        v("fireDelay", fireDelay);
        v("fireInSequence", fireInSequence);
        v("bombTemplate", bombTemplate);
        v("bombStartPos", bombStartPos);
        v("bombSpeed", bombSpeed);
    }

    // One bullet from each muzzle, in list order.
    void MakeOneShot();
    void LaunchBomb();
    // Starts repeating fire; the first volley comes at once. Nothing while it is already on.
    void StartRepeateFire();
    // Ends repeating fire: no further volley follows.
    void StopRepeatFire();

    bool RepeatFireOn() const { return repeatFire; }
    int32_t NextMuzzle() const { return fireIndex; }

private:
    // The frame controller stops a ship's fire by clearing the flag directly.
    friend class FrameController;

    void OneShot(int32_t index);
    bool IfIndexGood(int32_t index) const;
    engine::Routine RepeatRoutine(uint32_t generation);

    bool repeatFire = false;
    int32_t fireIndex = 0;
    // Tells a routine from an earlier start that a newer one has taken over, so stopping and
    // starting again within one delay never leaves two routines firing.
    uint32_t generation_ = 0;
};
