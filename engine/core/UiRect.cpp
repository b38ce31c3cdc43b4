#include "engine/core/UiRect.h"
#include "engine/core/Entity.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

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
    const UiRect* parent = ParentRect(entity());
    UiBox outer;
    Vec2 parentScale{1, 1};
    if (parent) {
        outer = parent->ReferenceBox();
        parentScale = parent->CombinedScale();
    } else {
        const float scale = ScreenScale();
        outer = {0, 0, scale > 0 ? static_cast<float>(world().systems().screenWidth) / scale : 1920,
                 kReferenceHeight};
    }
    const Vec2 own = CombinedScale();
    if (stretch) {
        const float w = outer.width - 2 * margin.x * parentScale.x;
        const float h = outer.height - 2 * margin.y * parentScale.y;
        const float cx = outer.left + outer.width / 2;
        const float cy = outer.top + outer.height / 2;
        const Vec2 local = entity().LocalScale();
        return {cx - w * local.x / 2, cy - h * local.y / 2, w * local.x, h * local.y};
    }
    const Vec3 offset = entity().LocalPosition();
    const float ax = outer.left + anchor.x * outer.width + offset.x * parentScale.x;
    const float ay = outer.top + anchor.y * outer.height + offset.y * parentScale.y;
    const float w = size.x * own.x;
    const float h = size.y * own.y;
    return {ax - pivot.x * w, ay - pivot.y * h, w, h};
}

UiBox UiRect::ScreenBox() const {
    const UiBox box = ReferenceBox();
    const float s = ScreenScale();
    return {box.left * s, box.top * s, box.width * s, box.height * s};
}

} // namespace engine
