#pragma once
// Places a screen-space UI element. The UI is laid out on a reference canvas 1080 units high
// (1920 wide on a 16:9 screen; wider or narrower screens widen or narrow the canvas) and scaled
// to the screen. An element sits in its parent element's box (the canvas for a root):
//
//   - anchored: its pivot goes to the anchor point of the parent box (0..1 each way, from the
//     top left) moved by the entity's local position (x right, y down, reference units), and it
//     is `size` large;
//   - stretched: it fills the parent box less `margin` on each side.
//
// The entity's local scale scales the element about its pivot, and its children with it, so a
// panel can pop in through an animation of its scale.

#include "engine/base/Vec2.h"
#include "engine/core/Component.h"

namespace engine {

struct UiBox {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool Contains(Vec2 p) const {
        return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
    }
};

class UiRect : public Component {
    CHROMA_COMPONENT(UiRect)
public:
    static constexpr float kReferenceHeight = 1080;

    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    bool stretch = false;
    Vec2 margin{0, 0};

    void Fields(FieldVisitor& v) override {
        v("anchor", anchor);
        v("pivot", pivot);
        v("size", size);
        v("stretch", stretch);
        v("margin", margin);
    }

    // The element's box in reference units, and in screen pixels.
    UiBox ReferenceBox() const;
    UiBox ScreenBox() const;
    // Screen pixels per reference unit for the world's screen.
    float ScreenScale() const;
    // The scale that the element's own and its ancestors' local scales make together.
    Vec2 CombinedScale() const;
};

} // namespace engine
