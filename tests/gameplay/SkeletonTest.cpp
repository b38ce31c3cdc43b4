// Every behaviour of the run builds from its scene-data name, takes part in a few frames on a
// bare entity (no partners, no scene references), survives a template-style copy, and offers
// the operations and process-wide fields that scenes, buttons and scripts reach by name.

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One table of class names drives two tests. The first asks the registry for each class and for
// the methods and statics its row lists; the second builds one component per row, copies its
// entity and runs all of them together in one world for ten frames. A new row is therefore covered
// by both tests. Statics belong to the process, so the fixture resets them around each test.
struct ClassCase {
    const char* name;
    std::vector<std::string> methods;
    std::vector<std::string> statics;
};

// Gives 31 names: seven for each of the four colours, then three flags. Red yields RedBullet,
// RedBulletLevel, Red_1, Red_4, Red_5, Red_6 and Red_7; there is no _2 or _3.
std::vector<std::string> ColourStatics() {
    std::vector<std::string> names;
    for (const char* colour : {"Red", "Blue", "Green", "Yellow"}) {
        names.push_back(std::string(colour) + "Bullet");
        names.push_back(std::string(colour) + "BulletLevel");
        for (const char* suffix : {"_1", "_4", "_5", "_6", "_7"}) {
            // The suffix becomes a std::string first because two plain char pointers cannot be
            // added.
            names.push_back(colour + std::string(suffix));
        }
    }
    for (const char* flag : {"GameIsPaused", "GameBeganToEnd", "GameEnded"}) {
        names.push_back(flag);
    }
    return names;
}

// Built on the first call and kept until the process ends, so callers may hold references into it.
const std::vector<ClassCase>& Cases() {
    static const std::vector<ClassCase> cases = {
        {"AudioManager", {"Play"}, {"instance"}},
        {"ClickSound", {"Click"}, {}},
        {"DamagePopup", {}, {"sortingOrder"}},
        {"GemPopup", {}, {"sortingOrder"}},
        {"CoinPopup", {}, {}},
        {"Shake", {"CamShake"}, {}},
        {"RemoveEffect", {}, {}},
        {"CameraResolution", {}, {}},
        {"Player", {"MoveEnabled", "MoveDisabled"}, {"CannotDie"}},
        {"TouchMove", {}, {}},
        {"TouchMoveNew", {}, {}},
        {"BulletRed", {}, {}},
        {"BulletBlue", {}, {}},
        {"BulletGreen", {}, {}},
        {"BulletYellow", {}, {}},
        {"Bullet", {}, {}},
        {"Muzzle", {}, {}},
        {"ScriptGameBorder", {}, {}},
        {"Border2", {}, {}},
        {"Score",
         {"ScoreLevelUp", "UI_On", "Increment"},
         {"CantDie", "Scorex2", "Shield", "Shieldtime", "Freeze", "FreezeEnemy", "level",
          "multiple", "PlayerLevel", "EnemyTime"}},
        {"L_UP", {}, {}},
        {"HighScore", {}, {}},
        {"HighScoreEffects", {}, {}},
        {"PauseMenu",
         {"Pause", "Resume", "Restart", "Exit", "EndScreenUseGems", "MakeGemsTransaction",
          "EndGameNow", "RedBulletOn", "BlueBulletOn", "GreenBulletOn", "YellowBulletOn",
          "UpgradeBulletLevel", "BulletAnimation", "ShowCoinAd", "GiveCoinforAd", "HighScore"},
         ColourStatics()},
        {"PauseAnimationScript", {"PauseAnimation"}, {}},
        {"StartText", {}, {}},
        {"DeadPlayer", {}, {}},
        {"RestartLevel", {"Restart", "Exit"}, {}},
        {"CoinPauseMenuTotal", {}, {}},
    };
    return cases;
}

class SkeletonTest : public testing::Test {
protected:
    void SetUp() override { engine::ClassRegistry::Instance().ResetStatics(); }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }
};

TEST_F(SkeletonTest, EveryClassIsRegisteredWithItsOperationsAndStatics) {
    const auto& registry = engine::ClassRegistry::Instance();
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        // ASSERT ends the whole test at the first unknown class, while the EXPECTs below go on and
        // list each missing name.
        ASSERT_NE(registry.Find(c.name), nullptr);
        for (const auto& method : c.methods) {
            EXPECT_NE(registry.FindMethod(c.name, method), nullptr) << method;
        }
        for (const auto& field : c.statics) {
            // A static is looked up by one joined string, such as "Score.level", whereas a method
            // takes class and name separately.
            EXPECT_NE(registry.FindStatic(std::string(c.name) + "." + field), nullptr) << field;
        }
    }
}

TEST_F(SkeletonTest, EveryBehaviourRunsAFewFramesOnABareEntityAndCopies) {
    engine::World world{engine::SceneLoader::Files()};
    world.time().fixedDeltaTime = 0.02f;
    const auto& registry = engine::ClassRegistry::Instance();
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        engine::Entity& entity = world.CreateEntity(c.name);
        auto component = registry.Make(c.name);
        ASSERT_NE(component, nullptr);
        ASSERT_NE(component->AsBehaviour(), nullptr);
        EXPECT_STREQ(component->TypeName(), c.name);
        // The move gives the component away, so the checks that read it have to come before.
        entity.AddComponent(std::move(component));
        EXPECT_NE(world.Clone(entity), nullptr);
    }
    // Ten frames cover about 0.17 s, so calls delayed for longer are not reached. The trace has
    // ended here, so a failure names no class.
    for (int frame = 0; frame < 10; ++frame) {
        world.Frame(1.0f / 60);
    }
}

} // namespace
