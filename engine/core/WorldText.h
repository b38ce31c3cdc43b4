#pragma once
// A text drawn in the scene at its entity: `fontSize` is the height of a line in world units
// (times the entity's world scale), centred on the entity unless aligned otherwise. It sorts
// with the sprite displays by `sortingOrder`.

#include "engine/base/Color.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Drawable.h"

#include <string>

namespace engine {

class WorldText : public Component, public ColorTarget, public Drawable {
    CHROMA_COMPONENT(WorldText)
public:
    std::string text;
    Color color;
    float fontSize = 0.5f;
    int32_t sortingOrder = 10;
    std::string alignment = "center"; // left, center or right of the entity
    bool bold = true;

    void Fields(FieldVisitor& v) override {
        v("text", text);
        v("color", color);
        v("fontSize", fontSize);
        v("sortingOrder", sortingOrder);
        v("alignment", alignment);
        v("bold", bold);
    }
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    Layer DrawLayer() const override { return Layer::World; }
    int32_t DrawOrder() const override { return sortingOrder; }
    UiBox Bounds(const DrawView& view) const override;
    void Draw(Canvas& canvas, const DrawView& view) const override;
};

} // namespace engine
