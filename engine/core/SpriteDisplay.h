#pragma once
// Draws a picture on its entity: centred on the entity's world position, turned with it, sized
// `size` world units times the entity's world scale, tinted by `color`. Higher sorting orders
// draw on top; equal ones keep their creation order.

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Drawable.h"

#include <string>

namespace engine {

class SpriteDisplay : public Component, public ColorTarget, public Drawable {
    CHROMA_COMPONENT(SpriteDisplay)
public:
    Color color; // first: the one field a game changes every frame
    std::string picture = "white";
    int32_t sortingOrder = 0;
    Vec2 size{1, 1};
    bool flipX = false;

    void Fields(FieldVisitor& v) override {
        v("picture", picture);
        v("color", color);
        v("sortingOrder", sortingOrder);
        v("size", size);
        v("flipX", flipX);
    }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    Layer DrawLayer() const override { return Layer::World; }
    int32_t DrawOrder() const override { return sortingOrder; }
    UiBox Bounds(const DrawView& view) const override;
    void Draw(Canvas& canvas, const DrawView& view) const override;
};

} // namespace engine
