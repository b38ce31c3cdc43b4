#pragma once
// The orthographic camera of a scene. It looks at its entity's position; `orthographicSize` is
// half the visible height in world units. The visible width follows the aspect ratio: the
// screen's own, or a forced one, in which case the picture is stretched to fill the screen.
// The main camera is the first active camera in the scene.

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/core/Component.h"

namespace engine {

class World;

class Camera : public Component {
    CHROMA_COMPONENT(Camera)
public:
    float orthographicSize = 5;
    Color background{0.02f, 0.02f, 0.06f, 1};

    void Fields(FieldVisitor& v) override {
        v("orthographicSize", orthographicSize);
        v("background", background);
        v("aspect", forcedAspect_);
    }

    static Camera* Main(const World& world);

    // Width / height of the view; the forced value when one is set.
    float Aspect() const;
    void SetAspect(float aspect) { forcedAspect_ = aspect; }
    void ResetAspect() { forcedAspect_ = 0; }
    bool AspectForced() const { return forcedAspect_ > 0; }

    // Screen pixels (x right, y down, origin top left) to world units and back, for the
    // world's current screen size.
    Vec2 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec2 point) const;
    // World units per screen pixel, horizontally and vertically.
    Vec2 PixelsPerUnit() const;

private:
    float forcedAspect_ = 0;
};

} // namespace engine
