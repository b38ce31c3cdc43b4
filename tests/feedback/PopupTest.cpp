// The floating reward texts: the score and gem popups drift, swell, shrink and go after one
// second, each kind drawn above its earlier ones; the coin popup flies on a fixed heading
// towards the coin counter and past it.

#include "engine/base/Random.h"
#include "engine/core/Body.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldText.h"
#include "feedback/CoinPopup.h"
#include "feedback/DriftingPopup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr float kFrame = 1.0f / 60;

class PopupTest : public testing::Test {
protected:
    void SetUp() override {
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Random::Seed(7);
        world_.time().fixedDeltaTime = kFrame;
        // Templates as the scenes give them: a text (and for coins a body), scaled up.
        for (const char* name : {"Score", "Gem"}) {
            engine::Entity& templ = world_.CreateTemplate(name);
            templ.SetLocalScale({2, 2});
            templ.Add<engine::WorldText>()->text = "Score +";
        }
        world_.FindTemplate("Score")->Add<DamagePopup>();
        world_.FindTemplate("Gem")->Add<GemPopup>();
        engine::Entity& coins = world_.CreateTemplate("Coins");
        coins.Add<engine::WorldText>();
        coins.Add<engine::Body>();
        coins.Add<CoinPopup>();
    }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }

    engine::World world_{engine::SceneLoader::Files()};
};

TEST_F(PopupTest, ScorePopupDriftsSwellsShrinksAndGoesAfterOneSecond) {
    engine::Entity* popup = world_.Spawn(engine::TemplateRef("Score"), {0, 0, 0});
    ASSERT_NE(popup, nullptr);
    const engine::EntityRef handle(popup);
    auto* text = popup->Get<engine::WorldText>();
    EXPECT_EQ(popup->Get<DamagePopup>()->textMesh.Get(), text);
    EXPECT_EQ(text->color.a, 1);

    float largest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        world_.Frame(kFrame);
        ASSERT_NE(handle.Get(), nullptr) << "gone early, frame " << frame;
        largest = std::max(largest, popup->LocalScale().x);
    }
    EXPECT_NEAR(popup->Position().x, -1.27f, 0.01f);
    EXPECT_NEAR(popup->Position().y, 1.91f, 0.01f);
    // Swelling stops when 0.55 s remain: rounding may give it one tick more or less.
    EXPECT_NEAR(largest, 2 + 0.45f, kFrame * 1.1f);
    // One tick before it goes: the last shrink step still to come.
    EXPECT_NEAR(popup->LocalScale().x, 2 - 0.1f + kFrame, kFrame * 1.1f);
    EXPECT_EQ(popup->LocalScale().x, popup->LocalScale().y);

    world_.Frame(kFrame);
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(PopupTest, GemPopupTakesTheFlatterPath) {
    engine::Entity* popup = world_.Spawn(engine::TemplateRef("Gem"), {1, 1, 0});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Get<GemPopup>()->moveVector, (engine::Vec3{-2, 2, 0}));
    world_.Frame(kFrame);
    EXPECT_NEAR(popup->Position().x, 1 - 2 * kFrame, 1e-5f);
    EXPECT_NEAR(popup->Position().y, 1 + 2 * kFrame, 1e-5f);
}

TEST_F(PopupTest, EachKindDrawsItsNewestPopupOnTop) {
    auto order = [&](const char* templ) {
        return world_.Spawn(engine::TemplateRef(templ), {})->Get<engine::WorldText>()->sortingOrder;
    };
    EXPECT_EQ(order("Score"), 1);
    EXPECT_EQ(order("Score"), 2);
    EXPECT_EQ(order("Gem"), 1);
    EXPECT_EQ(order("Score"), 3);
    EXPECT_EQ(DamagePopup::sortingOrder, 3);
    EXPECT_EQ(GemPopup::sortingOrder, 1);

    // A very long session wraps the counter instead of overflowing it.
    DamagePopup::sortingOrder = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(order("Score"), std::numeric_limits<int32_t>::min());
}

TEST_F(PopupTest, PopupsStandStillWhileTheGameIsPaused) {
    engine::Entity* score = world_.Spawn(engine::TemplateRef("Score"), {0, 0, 0});
    engine::Entity* coins = world_.Spawn(engine::TemplateRef("Coins"), {6.8f, -3.5f, 0});
    const engine::EntityRef scoreHandle(score);
    world_.time().timeScale = 0;
    for (int frame = 0; frame < 120; ++frame) {
        world_.Frame(kFrame);
    }
    ASSERT_NE(scoreHandle.Get(), nullptr);
    EXPECT_EQ(score->Position(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(score->LocalScale(), (engine::Vec2{2, 2}));
    EXPECT_EQ(coins->Position().XY(), (engine::Vec2{6.8f, -3.5f}));
}

TEST_F(PopupTest, CoinPopupFliesStraightAtTheCounterAndOnPastIt) {
    engine::Entity* popup = world_.Spawn(engine::TemplateRef("Coins"), {6.8f, -3.5f, 0});
    ASSERT_NE(popup, nullptr);
    popup->Get<CoinPopup>()->SetText("Coins +12");
    EXPECT_EQ(popup->Get<engine::WorldText>()->text, "Coins +12");

    world_.Frame(kFrame);
    const engine::Vec2 velocity = popup->Get<engine::Body>()->Velocity();
    EXPECT_NEAR(velocity.x, -13.6f * 15 * kFrame, 1e-4f);
    EXPECT_NEAR(velocity.y, 7.0f * 15 * kFrame, 1e-4f);

    // 4 s at 60 ticks a second reach the target; another second goes past it on the same line.
    for (int frame = 1; frame < 300; ++frame) {
        world_.Frame(kFrame);
        const engine::Vec2 step = popup->Position().XY() - engine::Vec2{6.8f, -3.5f};
        // Still on the line from the start through (-6.8, 3.5).
        EXPECT_NEAR(step.x * 7.0f + step.y * 13.6f, 0, 1e-3f) << frame;
    }
    EXPECT_LT(popup->Position().x, -6.8f - 2);
    EXPECT_GT(popup->Position().y, 3.5f + 1);
    EXPECT_NEAR(popup->Get<CoinPopup>()->dir.x, -13.6f, 1e-5f);
}

TEST_F(PopupTest, SpawnerCanWriteTheWordsAfterTheSpawn) {
    engine::Entity* popup = world_.Spawn(engine::TemplateRef("Score"), {});
    popup->Get<DamagePopup>()->SetText("Score +250");
    EXPECT_EQ(popup->Get<engine::WorldText>()->text, "Score +250");
    // A popup without a text still moves and goes.
    engine::Entity& bare = world_.CreateEntity("Bare");
    bare.Add<GemPopup>()->SetText("ignored");
    const engine::EntityRef handle(&bare);
    for (int frame = 0; frame < 61; ++frame) {
        world_.Frame(kFrame);
    }
    EXPECT_EQ(handle.Get(), nullptr);
}

} // namespace
