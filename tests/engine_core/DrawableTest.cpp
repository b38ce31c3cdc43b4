// The renderer walks every drawable component: world ones by order under the main camera,
// left out when they are off the canvas, then the UI in tree order; a kind of its own needs no
// change to the renderer.

#include "engine/core/Drawable.h"
#include "engine/core/Camera.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneRenderer.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/render/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Names in the order of the Draw calls. Both kinds below write here, so it shows how world and UI
// drawables follow one another.
std::vector<std::string> drawn;

// A world marker: a square of `size` pixels at its entity.
class Marker : public Component, public Drawable {
    CHROMA_COMPONENT(Marker)
public:
    int32_t order = 0;
    Layer DrawLayer() const override { return Layer::World; }
    int32_t DrawOrder() const override { return order; }
    UiBox Bounds(const DrawView& view) const override {
        // The square is centred on the entity: at screen (160, 90) it starts at (155, 85). The
        // renderer leaves out what lies off the canvas by this box, so it has to cover all that is
        // drawn.
        const Vec2 at = view.camera->WorldToScreen(entity().Position().XY());
        return {at.x - 5, at.y - 5, 10, 10};
    }
    void Draw(Canvas&, const DrawView&) const override { drawn.push_back(entity().name); }
};

class Badge : public UiDrawable {
    CHROMA_COMPONENT(Badge)
public:
    void Draw(Canvas&, const DrawView&) const override { drawn.push_back(entity().name); }
};

// Orders decide first: Back at -1, then the two at 5, which keep the order they were created in.
// At 18 px a unit Far away would stand at 160 + 40 * 18 = 880, past the 320 px canvas. Hidden and
// Inactive stand in the middle of it, so only their flags keep them out. Panel and Child come last
// although they were created before the markers.
TEST(DrawableTest, TheRendererDrawsEveryKindByLayerOrderAndPlace) {
    drawn.clear();
    World world{SceneLoader::Files()};
    world.systems().screenWidth = 320;
    world.systems().screenHeight = 180;
    world.CreateEntity("Camera").Add<Camera>();
    auto marker = [&](const char* name, int32_t order, float x) {
        Entity& e = world.CreateEntity(name);
        e.SetLocalPosition({x, 0, 0});
        e.Add<Marker>()->order = order;
        return &e;
    };
    Entity& panel = world.CreateEntity("Panel");
    panel.Add<UiRect>();
    panel.Add<Badge>();
    Entity& child = world.CreateEntity("Child", &panel);
    child.Add<UiRect>();
    child.Add<Badge>();
    marker("Front", 5, 0);
    marker("Back", -1, 1);
    marker("Also front", 5, -1);
    marker("Far away", 0, 40);
    marker("Hidden", 0, 0)->Get<Marker>()->enabled = false;
    marker("Inactive", 0, 0)->SetActive(false);

    auto canvas = Canvas::Offscreen(320, 180);
    ASSERT_NE(canvas, nullptr);
    SceneRenderer::Draw(world, *canvas);
    EXPECT_EQ(drawn, (std::vector<std::string>{"Back", "Front", "Also front", "Panel", "Child"}));
}

// The 2 by 1 sprite is 36 by 18 px; a quarter turn either way swaps the sides. The mirroring must
// neither shift the box nor make its width negative, and the centre stays at 160 + 18 for each
// angle.
TEST(DrawableTest, ATurnedMirroredSpriteIsBoundedByItsTurnedBox) {
    World world{SceneLoader::Files()};
    world.systems().screenWidth = 320;
    world.systems().screenHeight = 180;
    const Camera* camera = world.CreateEntity("Camera").Add<Camera>(); // 18 units high: 18 px each
    Entity& e = world.CreateEntity("Ship");
    e.SetLocalPosition({1, 0, 0});
    auto* sprite = e.Add<SpriteDisplay>();
    sprite->size = {2, 1};
    sprite->flipX = true;
    const DrawView view{camera, 320, 180};
    for (const float turn : {0.0f, 90.0f, 270.0f}) {
        SCOPED_TRACE(turn);
        e.SetLocalRotation(turn);
        const UiBox box = sprite->Bounds(view);
        const bool upright = turn == 0;
        EXPECT_NEAR(box.width, upright ? 36 : 18, 1e-3);
        EXPECT_NEAR(box.height, upright ? 18 : 36, 1e-3);
        EXPECT_NEAR(box.left + box.width / 2, 160 + 18, 1e-3);
        EXPECT_NEAR(box.top + box.height / 2, 90, 1e-3);
    }
}

} // namespace
