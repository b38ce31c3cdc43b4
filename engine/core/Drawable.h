#pragma once
// Implemented by the components that draw something, so the renderer walks them without
// knowing any one kind: a new drawable needs no renderer change. A drawable says where it
// draws (in the world, sorted by its order under the main camera; or in the UI, in tree order
// inside its element's box), the screen box it covers, and how it draws into the canvas.
//
// UI drawables derive from UiDrawable, which places them in their entity's UiRect.

#include "engine/core/Component.h"
#include "engine/core/UiRect.h"
#include "engine/render/TextAlign.h"

#include <cstdint>
#include <string>

namespace engine {

class Camera;
class Canvas;

// What a drawable draws against.
struct DrawView {
    const Camera* camera = nullptr; // the main camera; world drawables draw only under one
    int width = 0;                  // the canvas, in pixels
    int height = 0;
};

class Drawable {
public:
    enum class Layer { World, Ui };

    virtual ~Drawable() = default;

    virtual Layer DrawLayer() const = 0;
    // Among the world's drawables a higher order draws on top, creation order among equals. The
    // UI draws in tree order and asks no order.
    virtual int32_t DrawOrder() const { return 0; }
    // The screen box, in pixels, that the drawing stays inside.
    virtual UiBox Bounds(const DrawView& view) const = 0;
    virtual void Draw(Canvas& canvas, const DrawView& view) const = 0;
};

// A component drawn in its entity's UI element box (nothing without a UiRect).
class UiDrawable : public Component, public Drawable {
public:
    Layer DrawLayer() const override { return Layer::Ui; }
    UiBox Bounds(const DrawView& view) const override;

protected:
    UiDrawable() = default;
    UiDrawable(const UiDrawable&) = default;

    // Rounded frames keep their corners whole when stretched.
    static constexpr int kSliceBorder = 24;
    const UiRect* Rect() const;
};

// "left", "right", anything else centred.
TextAlign TextAlignNamed(const std::string& alignment);

} // namespace engine
