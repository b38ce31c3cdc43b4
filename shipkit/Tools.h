#pragma once
// Small helpers of the ship kit. TraceTarget turns an entity (a turret, a muzzle) so that its
// down axis, the direction it fires in, points at a target, in whole steps of a given angle.

#include "engine/base/Vec2.h"

namespace engine {
class Entity;
}

class Tools {
public:
    // The angle from the up direction to (workObject - targetPos), mirrored to 360 - angle when
    // the target lies left of the entity, is rounded to whole steps of deltaAngle (halves to the
    // even step) and becomes the entity's rotation in the world, in [0, 360). Nothing happens for
    // an empty entity; a step of 0 (or one that is not a number) turns it to the exact angle.
    static void TraceTarget(engine::Entity* workObject, engine::Vec3 targetPos, float deltaAngle);
};
