// The enemies, spawners, pickups and shields build from their scene-data names, take part in a
// few frames on bare entities (no partners, no scene references) and survive a template-style
// copy; the coin counter's process-wide fields are reachable by name.

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kBehaviours[] = {
    "Enemy1",      "Enemy2",       "Enemy3",      "Enemy4",          "EnemyGroup",
    "Instantiate", "EnemySpawner", "CoinSpawner", "PowerupsSpawner", "Coin",
    "CoinMagnet",  "Gems",         "Coins",       "ScoreMultiply",   "SheildPowerup",
    "Freeze",      "SheildPlayer", "Shield",      "Offlineshield",
};

class Skeleton5Test : public testing::Test {
protected:
    void SetUp() override { engine::ClassRegistry::Instance().ResetStatics(); }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }
};

TEST_F(Skeleton5Test, EveryBehaviourRunsAFewFramesOnABareEntityAndCopies) {
    engine::World world{engine::SceneLoader::Files()};
    world.time().fixedDeltaTime = 0.02f;
    const auto& registry = engine::ClassRegistry::Instance();
    for (const char* name : kBehaviours) {
        SCOPED_TRACE(name);
        auto component = registry.Make(name);
        ASSERT_NE(component, nullptr);
        ASSERT_NE(component->AsBehaviour(), nullptr);
        EXPECT_STREQ(component->TypeName(), name);
        engine::Entity& entity = world.CreateEntity(name);
        entity.AddComponent(std::move(component));
        EXPECT_NE(world.Clone(entity), nullptr);
    }
    for (int frame = 0; frame < 10; ++frame) {
        world.Frame(1.0f / 60);
    }
}

TEST_F(Skeleton5Test, CoinCounterStaticsAreReachableByName) {
    const auto& registry = engine::ClassRegistry::Instance();
    EXPECT_NE(registry.FindStatic("Coins.CValue"), nullptr);
    EXPECT_NE(registry.FindStatic("Coins.C_All"), nullptr);
}

} // namespace
