// The UI as a player meets it: layout on the reference canvas, clicks that reach a named
// operation, the input field, and the camera's screen and world conversions.

#include "engine/core/Button.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/FilledImage.h"
#include "engine/core/InputField.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/UiInput.h"
#include "engine/core/UiRect.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class Menu : public Behaviour {
    CHROMA_COMPONENT(Menu)
public:
    int plays = 0;
    void Play() { ++plays; }
};
CHROMA_REGISTER(Menu, [](ClassInfo<Menu>& c) { c.Method("Play", &Menu::Play); })

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.systems().screenWidth = 1280;
        world.systems().screenHeight = 720;
        world.systems().input().SetScreenSize(1280, 720);
        Entity& menuEntity = world.CreateEntity("Menu");
        menu = menuEntity.Add<Menu>();
        Entity& e = world.CreateEntity("PlayButton");
        auto rect = std::make_unique<UiRect>();
        rect->anchor = {0.5f, 1};
        rect->pivot = {0.5f, 1};
        rect->size = {400, 100};
        e.AddComponent(std::move(rect));
        e.SetLocalPosition({0, -50, 0});
        button = e.Add<Button>();
        button->onClick.push_back({EntityRef(&menuEntity), "Menu", "Play"});
    }
    void Tap(float x, float y) {
        Input& input = world.systems().input();
        input.MouseButton(true, x, y);
        input.BeginFrame(0.02);
        world.Frame(0.02f);
        input.MouseButton(false, x, y);
        input.BeginFrame(0.02);
        world.Frame(0.02f);
    }
    World world{SceneLoader::Files()};
    Menu* menu = nullptr;
    Button* button = nullptr;
};

TEST_F(UiTest, ElementsAreLaidOutOnTheReferenceCanvasAndScaled) {
    // 720 px high screen: 1080 reference units scale by 2/3; the canvas is 1920 units wide.
    const UiBox box = button->entity().Get<UiRect>()->ScreenBox();
    EXPECT_NEAR(box.width, 400 * 2.0 / 3, 1e-3);
    EXPECT_NEAR(box.left + box.width / 2, 640, 1e-3);
    EXPECT_NEAR(box.top + box.height, 720 - 50 * 2.0 / 3, 1e-3);
}

TEST_F(UiTest, NestedElementsMoveAndScaleWithEveryRectAboveThemHoweverDeep) {
    // A chain of elements each 10 right and 5 down of its parent's corner; the outermost is
    // scaled by 2, which doubles every offset and size below it. A plain entity between two
    // elements takes no part. Deep chains are laid out as shallow ones.
    std::vector<UiRect*> chain;
    Entity* parent = nullptr;
    for (int i = 0; i < 24; ++i) {
        if (i == 3) {
            parent = &world.CreateEntity("plain", parent);
        }
        Entity& e = world.CreateEntity("level", parent);
        auto rect = std::make_unique<UiRect>();
        rect->anchor = {0, 0};
        rect->pivot = {0, 0};
        rect->size = {100, 50};
        chain.push_back(static_cast<UiRect*>(e.AddComponent(std::move(rect))));
        e.SetLocalPosition({10, 5, 0});
        parent = &e;
    }
    chain.front()->entity().SetLocalScale({2, 2});
    for (size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        const UiBox box = chain[i]->ReferenceBox();
        EXPECT_FLOAT_EQ(box.left, 10 + 20.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(box.top, 5 + 10.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(box.width, 200);
        EXPECT_FLOAT_EQ(box.height, 100);
    }
}

TEST_F(UiTest, AClickOnAnInteractableButtonCallsItsOperation) {
    Tap(640, 660);
    EXPECT_EQ(menu->plays, 1);
    Tap(100, 100); // outside
    EXPECT_EQ(menu->plays, 1);
    button->interactable = false;
    Tap(640, 660);
    EXPECT_EQ(menu->plays, 1);
    button->interactable = true;
    button->entity().SetActive(false);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(menu->plays, 1);
}

TEST_F(UiTest, EscapePressesTheTopmostCancelButtonThatAClickCouldReach) {
    button->cancel = true;
    Input& input = world.systems().input();
    auto escape = [&] {
        input.Key(InputKey::Escape, true);
        input.BeginFrame(0.02);
        world.Frame(0.02f);
        input.Key(InputKey::Escape, false);
        input.BeginFrame(0.02);
        world.Frame(0.02f);
    };
    escape();
    EXPECT_EQ(menu->plays, 1);

    // A panel's full-screen blocker over it, as the end screen lies over the run's pause
    // button: a click there would not reach it, and neither does Escape.
    Entity& blocker = world.CreateEntity("Blocker");
    auto rect = std::make_unique<UiRect>();
    rect->stretch = true;
    blocker.AddComponent(std::move(rect));
    blocker.Add<Button>();
    escape();
    EXPECT_EQ(menu->plays, 1);

    // The panel's own cancel button, above its blocker, takes Escape.
    blocker.Get<Button>()->cancel = true;
    blocker.Get<Button>()->onClick.push_back({EntityRef(&menu->entity()), "Menu", "Play"});
    escape();
    EXPECT_EQ(menu->plays, 2);
    blocker.SetActive(false);
    escape();
    EXPECT_EQ(menu->plays, 3);
}

// The limit counts characters once composed: an accent typed after the last letter that fits
// joins it, and the next letter is one too many.
TEST_F(UiTest, TheInputFieldsLimitCountsComposedCharacters) {
    auto* field = world.CreateEntity("Name").Add<InputField>();
    field->characterLimit = 5;
    field->Type("abcde\xcc\x81x");
    EXPECT_EQ(field->text, "abcde\xcc\x81");
}

TEST_F(UiTest, TheInputFieldTakesTypingWithinItsLimits) {
    Entity& e = world.CreateEntity("Name");
    auto rect = std::make_unique<UiRect>();
    rect->size = {600, 100};
    e.AddComponent(std::move(rect));
    auto* field = e.Add<InputField>();
    field->characterLimit = 5;
    field->allowed = "abcdefghijklmnopqrstuvwxyzé ";
    Input& input = world.systems().input();
    Tap(640, 360); // focus it
    ASSERT_TRUE(field->focused);
    input.Text("ab\x01"
               "c!dé\xff"
               "fgh");
    input.BeginFrame(0.02);
    world.Frame(0.02f);
    EXPECT_EQ(field->text, "abcdé");
    field->Backspace();
    EXPECT_EQ(field->text, "abcd");
    // Typing a name with W, A, S, D or a space: the keys' finger stays up, so it neither presses
    // elsewhere (which would end the edit) nor fires.
    for (InputKey key : {InputKey::W, InputKey::Space}) {
        input.Key(key, true);
    }
    input.Text(" w");
    input.BeginFrame(0.02);
    world.Frame(0.02f);
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_TRUE(field->focused);
    input.Key(InputKey::W, false);
    input.Key(InputKey::Space, false);
    Tap(10, 10); // a press elsewhere ends the edit
    EXPECT_FALSE(field->focused);
    // The edit over, the keys work the focus again (the field and the button are targets).
    input.Key(InputKey::Right, true);
    input.BeginFrame(0.02);
    world.Frame(0.02f);
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_NE(world.uiInput().Focused(world), nullptr);
}

TEST_F(UiTest, FilledImagesClampTheirFraction) {
    FilledImage image;
    image.SetFill(1.7f);
    EXPECT_EQ(image.fillAmount, 1);
    image.fillAmount = -3;
    EXPECT_EQ(image.ClampedFill(), 0);
}

TEST_F(UiTest, TheCameraConvertsBothWaysAndCanForceItsAspect) {
    Entity& e = world.CreateEntity("Main Camera");
    e.SetPosition({1, 0, -10});
    auto* camera = e.Add<Camera>();
    const Vec2 world_point = camera->ScreenToWorld({640, 360});
    EXPECT_NEAR(world_point.x, 1, 1e-4);
    EXPECT_NEAR(world_point.y, 0, 1e-4);
    const Vec2 top_left = camera->ScreenToWorld({0, 0});
    EXPECT_NEAR(top_left.y, 5, 1e-4);
    EXPECT_NEAR(top_left.x, 1 - 5 * 16.0f / 9.0f, 1e-3);
    world.systems().screenWidth = 1000; // a squarer screen, stretched to 16:9
    camera->SetAspect(16.0f / 9.0f);
    EXPECT_NEAR(camera->ScreenToWorld({0, 0}).x, 1 - 5 * 16.0f / 9.0f, 1e-3);
    const Vec2 back = camera->WorldToScreen(camera->ScreenToWorld({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-2);
    EXPECT_NEAR(back.y, 456, 1e-2);
}

} // namespace

TEST_F(UiTest, TheUiWalkFollowsElementsMovedCopiedHiddenAndDestroyed) {
    // The walk passes by trees that hold no element, so each tree must know whether it holds
    // one as elements are moved between trees, copied and destroyed; and the order is kept
    // between frames, so each such change must make it anew.
    const auto names = [&] {
        std::vector<std::string> found;
        for (Entity* e : UiInput::DrawOrder(world))
            found.push_back(e->name);
        return found;
    };
    Entity& left = world.CreateEntity("Left");
    Entity& right = world.CreateEntity("Right");
    Entity& holder = world.CreateEntity("Holder", &left);
    Entity& label = world.CreateEntity("Label", &holder);
    label.Add<UiRect>();
    EXPECT_EQ(names(), (std::vector<std::string>{"PlayButton", "Label"}));
    EXPECT_TRUE(left.HoldsUi());

    holder.SetParent(&right);
    EXPECT_FALSE(left.HoldsUi());
    EXPECT_TRUE(right.HoldsUi());
    EXPECT_EQ(names(), (std::vector<std::string>{"PlayButton", "Label"}));

    Entity* copy = world.Clone(right);
    ASSERT_NE(copy, nullptr);
    copy->name = "Copy";
    copy->SetParent(&left);
    EXPECT_TRUE(left.HoldsUi());
    EXPECT_EQ(names(), (std::vector<std::string>{"PlayButton", "Label", "Label"}));

    world.Destroy(holder);
    world.Frame(0.016f);
    EXPECT_FALSE(right.HoldsUi());
    EXPECT_TRUE(left.HoldsUi());
    EXPECT_EQ(names(), (std::vector<std::string>{"PlayButton", "Label"}));

    left.SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"PlayButton"}));
    left.SetActive(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"PlayButton", "Label"}));
    Entity* button = world.FindByName("PlayButton");
    ASSERT_NE(button, nullptr);
    button->SetParent(&left); // after the copy among Left's children
    EXPECT_EQ(names(), (std::vector<std::string>{"Label", "PlayButton"}));
    world.Destroy(*copy); // out of the walk at once, before the frame removes it
    EXPECT_EQ(names(), (std::vector<std::string>{"PlayButton"}));
}
