#pragma once
// Implemented by components that show a colour (sprite displays, texts, UI images and labels),
// so animation clips and effects can fade or tint whichever one an entity has.

#include "engine/base/Color.h"

namespace engine {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

} // namespace engine
