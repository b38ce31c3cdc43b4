#include "engine/core/SceneRenderer.h"
#include "engine/core/Entity.h"
#include "engine/core/ScreenOverlay.h"

#include "engine/core/Camera.h"
#include "engine/core/Drawable.h"
#include "engine/core/FrameService.h"
#include "engine/core/UiInput.h"
#include "engine/core/World.h"
#include "engine/render/Canvas.h"

#include <algorithm>

namespace engine {

namespace {

// Off the canvas by more than this, a world drawable is left out (the margin covers smoothing at
// the edges).
constexpr float kCullMargin = 4;

bool OnCanvas(const UiBox& box, const DrawView& view) {
    return box.left + box.width >= -kCullMargin && box.top + box.height >= -kCullMargin &&
           box.left <= static_cast<float>(view.width) + kCullMargin &&
           box.top <= static_cast<float>(view.height) + kCullMargin;
}

struct WorldItem {
    int32_t order;
    size_t walked; // place in the walk, which keeps drawables of one order as they come
    const Drawable* drawable;
};

void DrawWorld(World& world, Canvas& canvas, const DrawView& view) {
    // The list's storage is kept from frame to frame, so a frame allocates nothing for it (a
    // drawing nested in another would take storage of its own).
    static std::vector<WorldItem> kept;
    std::vector<WorldItem> items;
    items.swap(kept);
    items.clear();
    world.ForEachLive([&](Entity& e) {
        if (!e.ActiveInScene()) {
            return;
        }
        for (const auto& c : e.Components()) {
            const auto* drawable = dynamic_cast<const Drawable*>(c.get());
            if (c->enabled && drawable && drawable->DrawLayer() == Drawable::Layer::World) {
                items.push_back({drawable->DrawOrder(), items.size(), drawable});
            }
        }
    });
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.order != b.order ? a.order < b.order : a.walked < b.walked;
    });
    for (const WorldItem& item : items) {
        if (OnCanvas(item.drawable->Bounds(view), view)) {
            item.drawable->Draw(canvas, view);
        }
    }
    kept.swap(items);
}

void DrawUi(World& world, Canvas& canvas, const DrawView& view) {
    for (Entity* e : UiInput::DrawOrder(world)) {
        for (const auto& c : e->Components()) {
            const auto* drawable = dynamic_cast<const Drawable*>(c.get());
            if (c->enabled && drawable && drawable->DrawLayer() == Drawable::Layer::Ui) {
                drawable->Draw(canvas, view);
            }
        }
    }
}

void DrawScene(World& world, Canvas& canvas) {
    Camera* camera = Camera::Main(world);
    canvas.Clear(camera ? camera->background : Color{0, 0, 0, 1});
    const DrawView view{camera, canvas.Width(), canvas.Height()};
    if (camera) {
        DrawWorld(world, canvas, view);
    }
    DrawUi(world, canvas, view);
    world.uiInput().DrawFocus(world, canvas);
    // The games service's dialogs, screens and notices, over the scene.
    ScreenOverlay::DrawAll(canvas);
}

} // namespace

void SceneRenderer::Draw(World& world, Canvas& canvas) {
    // Nothing of the scene shows through a service that covers the screen (a full-screen advert
    // card), so none of it is drawn.
    bool covered = false;
    for (FrameService::Slot slot : FrameService::kSlots) {
        const FrameService* service = FrameService::Installed(slot);
        covered = covered || (service && service->CoversScreen());
    }
    if (!covered) {
        DrawScene(world, canvas);
    }
    // The services' own drawing (the advert banner and full-screen advert) sits above everything.
    for (FrameService::Slot slot : FrameService::kSlots) {
        if (FrameService* service = FrameService::Installed(slot)) {
            service->DrawOver(canvas);
        }
    }
}

} // namespace engine
