// The templates of the enemies, their formations, the coin trails, the gem and the power-up
// pickups with their announcements and effects: each loads from the game's data as it stands,
// the enemies' references land on their own parts, and nothing that misses the ship stays in
// the play area.

#include "enemies/ColourEnemy.h"
#include "enemies/EnemyGroup.h"
#include "enemies/Instantiate.h"
#include "feedback/RemoveEffect.h"
#include "gameplay/Border2.h"
#include "gameplay/Score.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Body.h"
#include "engine/core/BoxCollider.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Collider.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Where the spawners put each template, and where the pickups put their effects.
struct Placed {
    const char* name;
    engine::Vec3 at;
};

constexpr Placed kTemplates[] = {
    {"Enemy1", {12, 2.4f, 0}},       {"Enemy2", {12, -4.4f, 0}},
    {"Enemy3", {12, 0, 0}},          {"Enemy4", {12, 1, 0}},
    {"EnemyColumn", {12, 0, 0}},     {"EnemyArrow", {12, -2, 0}},
    {"EnemyConvoy", {12, 0, 0}},     {"EnemyRandomTrio", {12, -2, 0}},
    {"EnemyWall", {12, 0, 0}},       {"CoinTrailLine", {15, 2, 0}},
    {"CoinTrailWave", {15, -3, 0}},  {"CoinTrailDiamond", {15, 0, 0}},
    {"CoinTrailMagnet", {15, 1, 0}}, {"CoinObject", {0, 0, 0}},
    {"Gem", {12, -4.4f, 0}},         {"PowerupDoubler", {12, 2.4f, 0}},
    {"PowerupShield", {12, 0, 0}},   {"PowerupFreeze", {12, -1, 0}},
    {"ShieldText", {5, 0, 0}},       {"FreezeText", {5, 0, 0}},
    {"FreezeEffect", {0, 6, 0}},
};

std::vector<std::string> Problems() {
    std::vector<std::string> problems;
    for (const engine::LogLine& line : engine::Log::Take()) {
        if (line.level != engine::LogLevel::Info) {
            problems.push_back(line.text);
        }
    }
    return problems;
}

class SpawnedTemplatesTest : public testing::Test {
protected:
    void SetUp() override {
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Files::SetGameDataDirectory(CHROMA_SOURCE_DIR);
        engine::Random::Seed(5);
        Score::PlayerLevel = 1;
        Score::multiple = 1;
        engine::Log::Take();
    }
    void TearDown() override {
        engine::Files::SetGameDataDirectory({});
        engine::ClassRegistry::Instance().ResetStatics();
    }

    // The play scene's borders, placed as in the level.
    static void AddBorders(engine::World& world) {
        struct Wall {
            const char* name;
            engine::Vec3 at;
            engine::Vec2 size;
        };
        for (const Wall& wall :
             {Wall{"LeftBorder", {-13, -1, 0}, {2, 18}}, Wall{"TopBorder", {0, 8, 0}, {32, 2}},
              Wall{"BottomBorder", {0, -9, 0}, {32, 2}}}) {
            engine::Entity& e = world.CreateEntity(wall.name);
            e.SetPosition(wall.at);
            auto body = std::make_unique<engine::Body>();
            body->kind = "static";
            e.AddComponent(std::move(body));
            auto box = std::make_unique<engine::BoxCollider>();
            box->size = wall.size;
            e.AddComponent(std::move(box));
            e.AddComponent(std::make_unique<Border2>());
        }
    }

    static void Run(engine::World& world, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            world.Frame(1.0f / 60);
        }
    }
};

TEST_F(SpawnedTemplatesTest, EveryTemplateSpawnsAndRunsWithoutAWarning) {
    for (const Placed& placed : kTemplates) {
        SCOPED_TRACE(placed.name);
        engine::World world{engine::SceneLoader::Files()};
        world.time().fixedDeltaTime = 1.0f / 60;
        engine::Entity* spawned = world.Spawn(engine::TemplateRef(placed.name), placed.at);
        ASSERT_NE(spawned, nullptr);
        EXPECT_EQ(spawned->name, placed.name);
        Run(world, 0.1f);
        EXPECT_EQ(Problems(), std::vector<std::string>{});
    }
}

// Each enemy, alone or in a formation, is tagged "Enemy", moves by a dynamic body with a trigger
// shape, and its health bar handles point at its own bar, not at a neighbour's.
template <class E> void ExpectEnemy(const engine::Entity& e) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.tag, "Enemy");
    const auto* body = e.Get<engine::Body>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsDynamic());
    EXPECT_NE(e.Get<engine::Collider>(), nullptr);
    const E* enemy = e.Get<E>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->rb.Get(), body);
    const engine::Entity* bar = enemy->Health.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Parent(), &e);
    ASSERT_NE(enemy->HBAR.Get(), nullptr);
    EXPECT_EQ(enemy->HBAR.Get(), bar->Get<engine::SpriteDisplay>());
    EXPECT_EQ(enemy->deathEffect.name(), "Explosion");
    EXPECT_EQ(enemy->ScorePopup.name(), "DamagePopup");
    EXPECT_EQ(enemy->CoinPopup.name(), "CoinPopup");
    EXPECT_EQ(enemy->CoinObject.name(), "CoinObject");
}

bool CheckIfEnemy(const engine::Entity& e) {
    if (e.Get<Enemy1>()) {
        ExpectEnemy<Enemy1>(e);
    } else if (e.Get<Enemy2>()) {
        ExpectEnemy<Enemy2>(e);
    } else if (e.Get<Enemy3>()) {
        ExpectEnemy<Enemy3>(e);
    } else if (e.Get<Enemy4>()) {
        ExpectEnemy<Enemy4>(e);
    } else {
        return false;
    }
    return true;
}

TEST_F(SpawnedTemplatesTest, EnemiesAndFormationsAreWiredToTheirOwnParts) {
    engine::World world{engine::SceneLoader::Files()};
    for (const char* name : {"Enemy1", "Enemy2", "Enemy3", "Enemy4"}) {
        engine::Entity* e = world.Spawn(engine::TemplateRef(name), {12, 0, 0});
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(CheckIfEnemy(*e)) << name;
    }
    for (const char* name :
         {"EnemyColumn", "EnemyArrow", "EnemyConvoy", "EnemyRandomTrio", "EnemyWall"}) {
        SCOPED_TRACE(name);
        engine::Entity* root = world.Spawn(engine::TemplateRef(name), {12, 0, 0});
        ASSERT_NE(root, nullptr);
        EXPECT_NE(root->Get<EnemyGroup>(), nullptr);
        ASSERT_FALSE(root->Children().empty());
        for (engine::EntityId id : root->Children()) {
            const engine::Entity* child = world.Find(id);
            ASSERT_NE(child, nullptr);
            if (CheckIfEnemy(*child)) {
                continue;
            }
            // A spawn point draws one of the four kinds and then leaves the formation.
            const auto* point = child->Get<Instantiate>();
            ASSERT_NE(point, nullptr) << child->name;
            ASSERT_EQ(point->types.size(), 4u);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(point->types[i].name(), "Enemy" + std::to_string(i + 1));
            }
            EXPECT_NE(child->Get<RemoveEffect>(), nullptr) << child->name;
        }
    }
}

// Everything that misses the ship leaves: enemies and pickups by the left border, coins with
// the ship gone, and every formation and trail root once its members are gone or its time is up.
TEST_F(SpawnedTemplatesTest, NothingThatMissesTheShipStays) {
    engine::World world{engine::SceneLoader::Files()};
    world.time().fixedDeltaTime = 1.0f / 60;
    AddBorders(world);
    const size_t borders = world.LiveCount();
    // An enemy flies off its spawn point and a text effect ends by itself.
    world.Spawn(engine::TemplateRef("Enemy1"), {0, 0, 0});
    world.Spawn(engine::TemplateRef("ShieldText"), {0, 0, 0});
    const size_t probe = world.LiveCount();
    Run(world, 2);
    const engine::Entity* enemy = world.FindWithTag("Enemy");
    EXPECT_NE(world.LiveCount(), probe);
    if (enemy) {
        EXPECT_NE(enemy->Position().x, 0);
    }
    Run(world, 20);

    for (const Placed& placed : kTemplates) {
        SCOPED_TRACE(placed.name);
        world.Spawn(engine::TemplateRef(placed.name), placed.at);
        Run(world, 40);
        EXPECT_EQ(world.LiveCount(), borders);
    }
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

} // namespace
