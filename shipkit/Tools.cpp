#include "shipkit/Tools.h"

#include "engine/core/Entity.h"

#include <cmath>
#include <numbers>

void Tools::TraceTarget(engine::Entity* workObject, engine::Vec3 targetPos, float deltaAngle) {
    if (!workObject) {
        return;
    }
    const engine::Vec3 own = workObject->Position();
    const double vx = static_cast<double>(own.x) - targetPos.x;
    const double vy = static_cast<double>(own.y) - targetPos.y;
    // The unsigned angle between up (0, 1) and v. atan2 of the cross and dot products keeps
    // the right angles and their halves exact, which the rounding below depends on; a target
    // on the entity itself reads 0.
    double angle = std::atan2(std::abs(vx), vy) * 180.0 / std::numbers::pi;
    if (targetPos.x < own.x) {
        angle = 360.0 - angle;
    }
    double turn = angle;
    const double step = deltaAngle;
    if (step != 0 && std::isfinite(step)) {
        // nearbyint rounds in the default mode: to nearest, halves to even.
        turn = std::nearbyint(angle / step) * step;
    }
    turn = std::fmod(turn, 360.0);
    if (turn < 0) {
        turn += 360.0;
    }
    workObject->SetRotation(static_cast<float>(turn));
}
