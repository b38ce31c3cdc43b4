#pragma once
// The ship. It steers towards the finger inside the play area (x from -8 to 8, y from -4.4 to
// 2.4) with a speed that grows with the distance and a glide that decays after the finger lifts;
// it scrolls the two background tiles and the two planets; it fires the selected bullet colour
// every 0.05 s while a finger is down; and it decides what an enemy's touch means: with the
// shield up the enemy dies, in the grace period nothing happens, otherwise the ship stops and
// the run begins to end. The ship entity carries the tag "Player".
//
// On the desktop the keys and the pad drive a finger of their own; the ship holds that finger to
// the play area and parks it at the ship, so a press of a direction flies the ship on from where
// it is and the ship stops where it is when the keys are released.

#include "engine/base/Vec2.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Body.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/TemplateRef.h"
#include "gameplay/Colours.h"

#include <cstdint>
#include <string>
#include <vector>

class Player : public engine::Behaviour, public ShipColourFields {
    CHROMA_COMPONENT(Player)
public:
    engine::EntityRef firePoint; // bullets and the flash are placed from its position
    // The bullet template of each colour (RedBullet ...) is ShipColourFields, in
    // gameplay/Colours.h.
    engine::TemplateRef Muzel;      // the muzzle flash (Muzzle)
    engine::Ref<engine::Body> rb;   // the ship's own body
    float interval = 0.5f;          // fire countdown, seconds
    bool PlayerMoveEnabled = false; // steering by touch allowed
    engine::Vec3 touchPosition;     // world point of the last sampled touch
    engine::Vec3 direction;         // offset from the ship to its clamped steering target
    float moveSpeed = 170;          // steering gain
    int32_t tou = 0;                // 1 while a finger steers the ship
    engine::Ref<engine::Body> bgC;  // first background tile
    engine::Ref<engine::Body> bgR;  // second background tile
    engine::Ref<engine::Body> PlanetFar;
    engine::Ref<engine::Body> PlanetClose;
    engine::Ref<engine::SpriteDisplay> FarP;   // shows the far planet's picture
    engine::Ref<engine::SpriteDisplay> CloseP; // shows the close planet's picture
    std::vector<std::string> PlanetImages;     // picture names; indexes 0 to 4 are used
    int32_t ran1 = 0;                          // far planet's current picture
    int32_t ran3 = 0;                          // close planet's current picture

    // Grace: true while the score keeper's grace countdown is above 0 (written every tick).
    static inline bool CannotDie = false;

    void Fields(engine::FieldVisitor& v) override {
        v("firePoint", firePoint);
        v("RedBullet", RedBullet);
        v("BlueBullet", BlueBullet);
        v("GreenBullet", GreenBullet);
        v("YellowBullet", YellowBullet);
        v("Muzel", Muzel);
        v("rb", rb);
        v("interval", interval);
        v("PlayerMoveEnabled", PlayerMoveEnabled);
        v("touchPosition", touchPosition);
        v("direction", direction);
        v("moveSpeed", moveSpeed);
        v("tou", tou);
        v("bgC", bgC);
        v("bgR", bgR);
        v("PlanetFar", PlanetFar);
        v("PlanetClose", PlanetClose);
        v("FarP", FarP);
        v("CloseP", CloseP);
        v("PlanetImages", PlanetImages);
        v("ran1", ran1);
        v("ran3", ran3);
    }

    void Created() override;
    void FirstTick() override;
    void FixedTick(float dt) override;
    void Tick(float dt) override;
    void TriggerContact(engine::Entity& other) override;
    void Destroyed() override;

    // Spawns one bullet of the selected colour, plays "Gun" and shows the muzzle flash.
    void Shoot();
    // Steering by touch on (the scene binds these to a control or an animation event).
    void MoveEnabled();
    void MoveDisabled();

private:
    // The keys' and pad's finger: held to the play area and parked at the ship.
    void HoldKeysFinger();
};
