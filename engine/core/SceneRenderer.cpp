#include "engine/core/SceneRenderer.h"
#include "engine/core/ScreenOverlay.h"

#include "engine/core/Button.h"
#include "engine/core/Camera.h"
#include "engine/core/FilledImage.h"
#include "engine/core/InputField.h"
#include "engine/core/Label.h"
#include "engine/core/Panel.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/UiImage.h"
#include "engine/core/UiInput.h"
#include "engine/core/UiRect.h"
#include "engine/core/World.h"
#include "engine/core/WorldText.h"
#include "engine/platform/AdClient.h"
#include "engine/render/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

TextAlign AlignOf(const std::string& alignment) {
    if (alignment == "left") {
        return TextAlign::Left;
    }
    if (alignment == "right") {
        return TextAlign::Right;
    }
    return TextAlign::Center;
}

struct WorldItem {
    int32_t order;
    size_t sequence;
    Entity* entity;
    const SpriteDisplay* sprite;
    const WorldText* text;
};

// Rounded frames keep their corners whole when stretched.
constexpr int kSliceBorder = 24;

void DrawWorld(World& world, Canvas& canvas, const Camera& camera) {
    std::vector<WorldItem> items;
    size_t sequence = 0;
    world.ForEachLive([&](Entity& e) {
        if (!e.ActiveInScene()) {
            return;
        }
        for (const auto& c : e.Components()) {
            if (!c->enabled) {
                continue;
            }
            if (auto* sprite = dynamic_cast<const SpriteDisplay*>(c.get())) {
                items.push_back({sprite->sortingOrder, sequence++, &e, sprite, nullptr});
            } else if (auto* text = dynamic_cast<const WorldText*>(c.get())) {
                items.push_back({text->sortingOrder, sequence++, &e, nullptr, text});
            }
        }
    });
    std::stable_sort(items.begin(), items.end(),
                     [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
    const Vec2 ppu = camera.PixelsPerUnit();
    for (const WorldItem& item : items) {
        const Placement placement = item.entity->WorldPlacement();
        const Vec2 at = camera.WorldToScreen(placement.position.XY());
        if (item.sprite) {
            const SpriteDisplay& s = *item.sprite;
            float w = s.size.x * placement.scale.x * ppu.x;
            const float h = s.size.y * placement.scale.y * ppu.y;
            if (s.flipX) {
                w = -w;
            }
            canvas.DrawPicture(s.picture, at.x, at.y, w, h, placement.rotation, s.color);
        } else {
            const WorldText& t = *item.text;
            const float size = t.fontSize * std::abs(placement.scale.y) * ppu.y;
            const float boxW = static_cast<float>(canvas.Width()) * 2;
            const TextAlign align = AlignOf(t.alignment);
            const float left = align == TextAlign::Left    ? at.x
                               : align == TextAlign::Right ? at.x - boxW
                                                           : at.x - boxW / 2;
            canvas.DrawText(t.text, left, at.y - size, boxW, size * 2, size, t.color, align,
                            t.bold);
        }
    }
}

void DrawUi(World& world, Canvas& canvas) {
    for (Entity* e : UiInput::DrawOrder(world)) {
        const UiRect& rect = *e->Get<UiRect>();
        const UiBox box = rect.ScreenBox();
        const float textScale = rect.ScreenScale() * std::abs(rect.CombinedScale().y);
        for (const auto& c : e->Components()) {
            if (!c->enabled) {
                continue;
            }
            if (auto* panel = dynamic_cast<const Panel*>(c.get())) {
                canvas.DrawPictureSliced(panel->picture, box.left, box.top, box.width, box.height,
                                         kSliceBorder, panel->color);
            } else if (auto* image = dynamic_cast<const UiImage*>(c.get())) {
                float w = box.width, h = box.height;
                canvas.DrawPicture(image->picture, box.left + w / 2, box.top + h / 2, w, h, 0,
                                   image->color);
            } else if (auto* filled = dynamic_cast<const FilledImage*>(c.get())) {
                canvas.DrawPictureFilled(filled->picture, box.left, box.top, box.width, box.height,
                                         filled->ClampedFill(), filled->color);
            } else if (auto* button = dynamic_cast<const Button*>(c.get())) {
                Color tint = button->color;
                if (!button->interactable) {
                    tint = {tint.r * 0.5f, tint.g * 0.5f, tint.b * 0.5f, tint.a * 0.6f};
                }
                canvas.DrawPictureSliced(button->picture, box.left, box.top, box.width, box.height,
                                         kSliceBorder, tint);
            } else if (auto* label = dynamic_cast<const Label*>(c.get())) {
                canvas.DrawText(label->text, box.left, box.top, box.width, box.height,
                                label->fontSize * textScale, label->color,
                                AlignOf(label->alignment), label->bold);
            } else if (auto* field = dynamic_cast<const InputField*>(c.get())) {
                canvas.DrawPictureSliced(field->picture, box.left, box.top, box.width, box.height,
                                         kSliceBorder, {1, 1, 1, 1});
                const float pad = 16 * rect.ScreenScale();
                const bool empty = field->text.empty();
                const std::string shown =
                    (empty ? field->placeholder : field->text) + (field->focused ? "|" : "");
                canvas.DrawText(shown, box.left + pad, box.top, box.width - 2 * pad, box.height,
                                field->fontSize * textScale,
                                empty ? field->placeholderColor : field->color, TextAlign::Left);
            }
        }
    }
}

} // namespace

void SceneRenderer::Draw(World& world, Canvas& canvas) {
    Camera* camera = Camera::Main(world);
    canvas.Clear(camera ? camera->background : Color{0, 0, 0, 1});
    if (camera) {
        DrawWorld(world, canvas, *camera);
    }
    DrawUi(world, canvas);
    // The games service's dialogs, screens and notices, over the scene.
    ScreenOverlay::DrawAll(canvas);
    // The advertising service's banner and full-screen advert sit above everything.
    if (AdClient* ads = AdClient::Installed()) {
        ads->DrawOver(canvas);
    }
}

} // namespace engine
