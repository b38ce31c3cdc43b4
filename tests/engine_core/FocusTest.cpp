// The keys and the pad on the UI: the virtual finger never clicks, the focus ring moves to the
// nearest button, presses it and comes back to where it was when a panel closes, shortcuts
// and Back reach only what a click could reach.

#include "engine/core/Button.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/InputField.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/UiInput.h"
#include "engine/core/UiRect.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/render/FocusRing.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace engine;

namespace {

class Clicks : public Behaviour {
    CHROMA_COMPONENT(Clicks)
public:
    static inline std::map<std::string, int> count;
    void A() { ++count["A"]; }
    void B() { ++count["B"]; }
    void C() { ++count["C"]; }
    void D() { ++count["D"]; }
};
CHROMA_REGISTER(Clicks, [](ClassInfo<Clicks>& c) {
    c.Method("A", &Clicks::A);
    c.Method("B", &Clicks::B);
    c.Method("C", &Clicks::C);
    c.Method("D", &Clicks::D);
})

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clicks::count.clear();
        world.systems().screenWidth = 1920;
        world.systems().screenHeight = 1080;
        input().SetScreenSize(1920, 1080);
        owner = &world.CreateEntity("Owner");
        owner->Add<Clicks>();
    }
    Input& input() { return world.systems().input(); }
    // A button centred at (x, y) on the reference canvas (which is the screen here).
    Button* Add(const std::string& name, float x, float y, const std::string& method,
                Entity* parent = nullptr) {
        Entity& e = world.CreateEntity(name);
        if (parent) e.SetParent(parent);
        auto rect = std::make_unique<UiRect>();
        rect->anchor = {0, 0};
        rect->size = {200, 100};
        e.AddComponent(std::move(rect));
        e.SetLocalPosition({x, y, 0});
        Button* b = e.Add<Button>();
        if (!method.empty()) b->onClick.push_back({EntityRef(owner), "Clicks", method});
        return b;
    }
    void Frame() {
        input().BeginFrame(0.02);
        world.Frame(0.02f);
    }
    void Key(InputKey key) {
        input().Key(key, true);
        Frame();
        input().Key(key, false);
        Frame();
    }
    void Pad(GamepadButton button) {
        input().PadButton(button, true);
        Frame();
        input().PadButton(button, false);
        Frame();
    }
    std::string Ringed() {
        Entity* e = world.uiInput().Focused(world);
        return e ? e->name : "";
    }
    World world{SceneLoader::Files()};
    Entity* owner = nullptr;
};

TEST_F(FocusTest, TheKeysFingerNeverClicksTheButtonItPassesOver) {
    // A run's HUD button is no focus target, so the keys fly the finger: parked over the
    // button, Space fires there and lifts there, and the button is not clicked.
    Button* pause = Add("Pause", 960, 540, "A");
    pause->focusable = false;
    input().ParkVirtualFinger({960, 540});
    Key(InputKey::Space);
    input().Key(InputKey::Right, true);
    Frame();
    EXPECT_EQ(input().TouchCount(), 1);
    input().Key(InputKey::Right, false);
    Frame();
    Pad(GamepadButton::A);
    EXPECT_EQ(Clicks::count["A"], 0);
    // The mouse still clicks it.
    input().MouseButton(true, 960, 540);
    Frame();
    input().MouseButton(false, 960, 540);
    Frame();
    EXPECT_EQ(Clicks::count["A"], 1);
}

TEST_F(FocusTest, TheFirstKeyShowsTheRingTheNextMoveAndPressAndTheMouseHidesIt) {
    // A B
    // C D   (C a little to the right, so Down from A still picks C over D)
    Add("A", 860, 400, "A");
    Add("B", 1160, 400, "B");
    Add("C", 880, 600, "C");
    Add("D", 1160, 600, "D");
    Frame();
    EXPECT_EQ(Ringed(), "");
    Key(InputKey::Enter); // shows the ring on the top-left one, presses nothing
    EXPECT_EQ(Ringed(), "A");
    EXPECT_TRUE(Clicks::count.empty());
    // The keys work the focus, not the finger.
    EXPECT_EQ(input().TouchCount(), 0);
    const std::vector<std::pair<InputKey, std::string>> moves = {
        {InputKey::Right, "B"}, {InputKey::Right, "B"}, {InputKey::S, "D"},
        {InputKey::Left, "C"},  {InputKey::Up, "A"},    {InputKey::Down, "C"}};
    for (const auto& [key, to] : moves) {
        Key(key);
        EXPECT_EQ(Ringed(), to);
    }
    Key(InputKey::Space);
    Pad(GamepadButton::A);
    EXPECT_EQ(Clicks::count["C"], 2);
    // The d-pad and the stick move it too; the stick steps once per push.
    Pad(GamepadButton::DpadRight);
    EXPECT_EQ(Ringed(), "D");
    input().PadAxis(GamepadAxis::LeftY, -0.9f);
    Frame();
    Frame();
    EXPECT_EQ(Ringed(), "B");
    input().PadAxis(GamepadAxis::LeftY, 0);
    Frame();
    // A mouse move hides it; the next key only shows it again.
    input().MouseMove(10, 10);
    Frame();
    EXPECT_EQ(Ringed(), "");
    Key(InputKey::Enter);
    EXPECT_EQ(Ringed(), "B");
    EXPECT_EQ(Clicks::count["B"], 0);
}

TEST_F(FocusTest, APanelTakesTheFocusAndGivesItBackWhenItCloses) {
    Add("Menu Left", 400, 500, "A");
    Add("Menu Shop", 800, 500, "B");
    Key(InputKey::Enter);
    Key(InputKey::Right);
    ASSERT_EQ(Ringed(), "Menu Shop");
    // A panel with a see-through blocker over the menu: the blocker (nothing to do) is no
    // target and hides the menu's buttons, so the ring goes where the panel wants it first.
    Entity& panel = world.CreateEntity("Panel");
    auto rect = std::make_unique<UiRect>();
    rect->stretch = true;
    panel.AddComponent(std::move(rect));
    panel.Add<Button>();
    Add("Panel Other", 1000, 300, "C", &panel);
    Add("Panel Close", 1400, 300, "D", &panel)->focusFirst = true;
    Frame();
    EXPECT_EQ(Ringed(), "Panel Close");
    Key(InputKey::Left);
    EXPECT_EQ(Ringed(), "Panel Other");
    panel.SetActive(false);
    Frame();
    EXPECT_EQ(Ringed(), "Menu Shop");
}

TEST_F(FocusTest, ShortcutsAndBackReachOnlyWhatAClickCouldReach) {
    Button* levelUp = Add("LevelUp", 1500, 100, "A");
    levelUp->focusable = false;
    levelUp->shortcut = "LevelUp";
    Button* pause = Add("Pause", 1750, 100, "B");
    pause->focusable = false;
    pause->cancel = true;
    Key(InputKey::L);
    Pad(GamepadButton::Y);
    EXPECT_EQ(Clicks::count["A"], 2);
    Pad(GamepadButton::B);
    Key(InputKey::Escape);
    EXPECT_EQ(Clicks::count["B"], 2);
    // Under an end screen's blocker neither reaches its button.
    Entity& blocker = world.CreateEntity("Blocker");
    auto rect = std::make_unique<UiRect>();
    rect->stretch = true;
    blocker.AddComponent(std::move(rect));
    blocker.Add<Button>();
    Key(InputKey::L);
    Key(InputKey::Escape);
    EXPECT_EQ(Clicks::count["A"], 2);
    EXPECT_EQ(Clicks::count["B"], 2);
}

TEST_F(FocusTest, TheFocusFollowsTheControlsTable) {
    // Rebinding Press to Backspace and Right to L: the old keys do nothing, the new ones work.
    Add("A", 400, 500, "A");
    Add("B", 800, 500, "B");
    Controls controls;
    controls[Control::Right] = {{InputKey::L}, {}};
    controls[Control::Press] = {{InputKey::Backspace}, {}};
    controls[Control::Fire] = {{}, {}};
    input().SetControls(controls);
    Key(InputKey::Backspace);
    Key(InputKey::Right);
    EXPECT_EQ(Ringed(), "A");
    Key(InputKey::L);
    EXPECT_EQ(Ringed(), "B");
    Key(InputKey::Enter);
    Key(InputKey::Space);
    EXPECT_EQ(Clicks::count["B"], 0);
    Key(InputKey::Backspace);
    EXPECT_EQ(Clicks::count["B"], 1);
}

TEST_F(FocusTest, PressingAFocusedFieldOpensItForTypingWithoutTypingTheKey) {
    Entity& e = world.CreateEntity("Name");
    auto rect = std::make_unique<UiRect>();
    rect->size = {600, 100};
    e.AddComponent(std::move(rect));
    auto* field = e.Add<InputField>();
    Key(InputKey::Enter);
    input().Key(InputKey::Space, true);
    input().Text(" ");
    Frame();
    EXPECT_TRUE(field->focused);
    EXPECT_EQ(field->text, "");
    input().Key(InputKey::Space, false);
    input().Text("w");
    Frame();
    EXPECT_EQ(field->text, "w");
    Key(InputKey::Enter);
    EXPECT_FALSE(field->focused);
}

TEST(FocusRingTest, NearestPrefersTheSameRowOrColumn) {
    using Box = FocusRing::Box;
    // 0 at the centre; 1 right in the same row, far; 2 right, nearer but lower (off the row);
    // 3 below in the same column, far.
    const std::vector<Box> boxes = {
        {500, 500, 100, 50}, {1200, 500, 100, 50}, {700, 620, 100, 50}, {520, 900, 100, 50}};
    const std::vector<std::tuple<size_t, Control, std::optional<size_t>>> cases = {
        {0, Control::Right, 1},
        {0, Control::Down, 3},
        {3, Control::Up, 0},
        {2, Control::Down, 3},
        {2, Control::Left, 0},
        {0, Control::Left, std::nullopt},
        {1, Control::Right, std::nullopt},
        {7, Control::Up, std::nullopt}};
    for (const auto& [from, direction, to] : cases) {
        SCOPED_TRACE(testing::Message() << from << " " << Controls::Name(direction));
        EXPECT_EQ(FocusRing::Nearest(boxes, from, direction), to);
    }
}

} // namespace
