/*
 * Turns an entity's world placement into screen pixels and draws its picture there. Bounds and
 * Draw both start from Place, so the box used for culling matches what is drawn. Without a camera
 * there is no such mapping: Bounds gives a default box and Draw does nothing.
 */
#include "engine/core/SpriteDisplay.h"

#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/render/Canvas.h"

#include <cmath>

namespace engine {

namespace {

// The sprite's centre and size on screen; the size is negative along a mirrored axis.
struct OnScreen {
    Vec2 at;
    float w, h, rotation;
};

OnScreen Place(const SpriteDisplay& s, const Camera& camera) {
    const Placement placement = s.entity().WorldPlacement();
    const Vec2 ppu = camera.PixelsPerUnit();
    // Size 2 at world scale 1.5 and 100 pixels per unit gives 300 pixels; flipX makes it -300, and
    // a negative scale flips it back.
    float w = s.size.x * placement.scale.x * ppu.x;
    const float h = s.size.y * placement.scale.y * ppu.y;
    if (s.flipX) {
        w = -w;
    }
    return {camera.WorldToScreen(placement.position.XY()), w, h, placement.rotation};
}

} // namespace

UiBox SpriteDisplay::Bounds(const DrawView& view) const {
    if (!view.camera) {
        return {};
    }
    const OnScreen p = Place(*this, *view.camera);
    // The turned rectangle's extent on each axis.
    const float turn = p.rotation * 3.14159265358979f / 180;
    const float c = std::abs(std::cos(turn)), s = std::abs(std::sin(turn));
    // Mirroring leaves the extent unchanged, so signs are dropped. A 100 by 50 sprite turned 90
    // degrees has c = 0 and s = 1, giving half sizes 25 and 50.
    const float w = std::abs(p.w), h = std::abs(p.h);
    const float halfW = (w * c + h * s) / 2, halfH = (w * s + h * c) / 2;
    return {p.at.x - halfW, p.at.y - halfH, 2 * halfW, 2 * halfH};
}

void SpriteDisplay::Draw(Canvas& canvas, const DrawView& view) const {
    if (!view.camera) {
        return;
    }
    const OnScreen p = Place(*this, *view.camera);
    canvas.DrawPicture(picture, p.at.x, p.at.y, p.w, p.h, p.rotation, color);
}

} // namespace engine
