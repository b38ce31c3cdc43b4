#include "engine/core/UiRect.h"
#include "engine/core/Entity.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

#include <array>

namespace engine {

namespace {
const UiRect* ParentRect(const Entity& e) {
    for (Entity* p = e.Parent(); p; p = p->Parent()) {
        if (const UiRect* rect = p->Get<UiRect>()) {
            return rect;
        }
    }
    return nullptr;
}
// The reference canvas a rect with no rect above it sits in.
UiBox CanvasBox(const UiRect& rect) {
    const float scale = rect.ScreenScale();
    return {0, 0, scale > 0 ? static_cast<float>(rect.world().systems().screenWidth) / scale : 1920,
            UiRect::kReferenceHeight};
}

// The rect's box in its parent's box `outer`, with the parent's combined scale and its own.
UiBox PlacedIn(const UiRect& rect, const UiBox& outer, Vec2 parentScale, Vec2 own) {
    if (rect.stretch) {
        const float w = outer.width - 2 * rect.margin.x * parentScale.x;
        const float h = outer.height - 2 * rect.margin.y * parentScale.y;
        const float cx = outer.left + outer.width / 2;
        const float cy = outer.top + outer.height / 2;
        const Vec2 local = rect.entity().LocalScale();
        return {cx - w * local.x / 2, cy - h * local.y / 2, w * local.x, h * local.y};
    }
    const Vec3 offset = rect.entity().LocalPosition();
    const float ax = outer.left + rect.anchor.x * outer.width + offset.x * parentScale.x;
    const float ay = outer.top + rect.anchor.y * outer.height + offset.y * parentScale.y;
    const float w = rect.size.x * own.x;
    const float h = rect.size.y * own.y;
    return {ax - rect.pivot.x * w, ay - rect.pivot.y * h, w, h};
}

// Element by element, for a tree deeper than the walk above keeps.
UiBox ReferenceBoxOf(const UiRect& rect) {
    const UiRect* parent = ParentRect(rect.entity());
    if (!parent) {
        return PlacedIn(rect, CanvasBox(rect), {1, 1}, rect.CombinedScale());
    }
    return PlacedIn(rect, ReferenceBoxOf(*parent), parent->CombinedScale(), rect.CombinedScale());
}

} // namespace

float UiRect::ScreenScale() const {
    const auto& systems = world().systems();
    return static_cast<float>(systems.screenHeight) / kReferenceHeight;
}

Vec2 UiRect::CombinedScale() const {
    Vec2 scale = entity().LocalScale();
    for (const UiRect* p = ParentRect(entity()); p; p = ParentRect(p->entity())) {
        const Vec2 s = p->entity().LocalScale();
        scale = {scale.x * s.x, scale.y * s.y};
    }
    return scale;
}

UiBox UiRect::ReferenceBox() const {
    // The rects from this one up to the outermost, each found once: the boxes and scales below
    // are worked out in the same order, with the same arithmetic, as element by element.
    constexpr size_t kDepth = 16;
    std::array<const UiRect*, kDepth> chain;
    size_t depth = 0;
    for (const UiRect* r = this; r; r = ParentRect(r->entity())) {
        if (depth == kDepth) {
            return ReferenceBoxOf(*this);
        }
        chain[depth++] = r;
    }
    // The combined scale of each: its own, then its ancestors' from the nearest out.
    std::array<Vec2, kDepth> combined;
    for (size_t i = 0; i < depth; ++i) {
        Vec2 scale = chain[i]->entity().LocalScale();
        for (size_t j = i + 1; j < depth; ++j) {
            const Vec2 s = chain[j]->entity().LocalScale();
            scale = {scale.x * s.x, scale.y * s.y};
        }
        combined[i] = scale;
    }
    UiBox box = CanvasBox(*chain[depth - 1]);
    Vec2 parentScale{1, 1};
    for (size_t i = depth; i-- > 0;) {
        box = PlacedIn(*chain[i], box, parentScale, combined[i]);
        parentScale = combined[i];
    }
    return box;
}

UiBox UiRect::ScreenBox() const {
    const UiBox box = ReferenceBox();
    const float s = ScreenScale();
    return {box.left * s, box.top * s, box.width * s, box.height * s};
}

} // namespace engine
