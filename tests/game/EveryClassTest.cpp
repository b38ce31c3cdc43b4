// Every class in the registry builds from its scene-data name, takes part in a few frames on a
// bare entity (no partners, no scene references) and survives a template-style copy; and the
// operations and process-wide fields that scenes, buttons and scripts reach by name are there.

#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Behaviours that save or read settings do so in the test's own folders.
using EveryClassTest = testsupport::GameFolders;

// Builds each class by name, puts it alone on an entity and clones that entity before any frame
// has run. The frames come only after the loop, so one entity of every class shares the world
// while they play, and a behaviour may meet the others even though its own entity has no partners.
TEST_F(EveryClassTest, EachRunsAFewFramesOnABareEntityAndCopies) {
    engine::World world{engine::SceneLoader::Files()};
    // Ten frames of a sixtieth last about 0.17 s, so a step of 0.02 s leaves room for some eight
    // fixed ticks.
    world.time().fixedDeltaTime = 0.02f;
    // Listed once a world exists, so the engine's own components are among them.
    const auto& registry = engine::ClassRegistry::Instance();
    const std::vector<std::string> names = registry.ClassNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto component = registry.Make(name);
        ASSERT_NE(component, nullptr);
        // Checked before the component is moved into the entity, since the local pointer is empty
        // from then on. The name a class is registered under and the name it reports must agree.
        EXPECT_EQ(component->TypeName(), name);
        engine::Entity& entity = world.CreateEntity(name);
        entity.AddComponent(std::move(component));
        EXPECT_NE(world.Clone(entity), nullptr);
    }
    for (int frame = 0; frame < 10; ++frame) {
        world.Frame(1.0f / 60);
    }
}

// One class and the names looked up in it: methods by class and method, statics by the joined
// form, such as "AudioManager.instance". An empty list means that nothing of that sort is checked
// for the class.
struct Reachable {
    const char* name;
    std::vector<std::string> methods;
    std::vector<std::string> statics;
};

// Builds the static names of PauseMenu from their pattern: seven for each of the four colours, for
// example RedBullet, RedBulletLevel, Red_1 and Red_4 to Red_7, then three flags, 31 in all.
std::vector<std::string> ColourStatics() {
    std::vector<std::string> names;
    for (const char* colour : {"Red", "Blue", "Green", "Yellow"}) {
        names.push_back(std::string(colour) + "Bullet");
        names.push_back(std::string(colour) + "BulletLevel");
        for (const char* suffix : {"_1", "_4", "_5", "_6", "_7"}) {
            // One side has to be a std::string, as two plain character pointers cannot be added.
            names.push_back(colour + std::string(suffix));
        }
    }
    for (const char* flag : {"GameIsPaused", "GameBeganToEnd", "GameEnded"}) {
        names.push_back(flag);
    }
    return names;
}

TEST_F(EveryClassTest, TheOperationsAndFieldsReachedByNameAreThere) {
    // The names are written out as text on purpose of the lookup: renaming a method or field in
    // its class still compiles, and it is this table that then fails.
    const std::vector<Reachable> cases = {
        {"AudioManager", {"Play"}, {"instance"}},
        {"ClickSound", {"Click"}, {}},
        {"DamagePopup", {}, {"sortingOrder"}},
        {"GemPopup", {}, {"sortingOrder"}},
        {"Shake", {"CamShake"}, {}},
        {"Player", {"MoveEnabled", "MoveDisabled"}, {"CannotDie"}},
        {"Score",
         {"ScoreLevelUp", "UI_On", "Increment"},
         {"CantDie", "Scorex2", "Shield", "Shieldtime", "Freeze", "FreezeEnemy", "level",
          "multiple", "PlayerLevel", "EnemyTime"}},
        {"PauseMenu",
         {"Pause", "Resume", "Restart", "Exit", "EndScreenUseGems", "MakeGemsTransaction",
          "EndGameNow", "RedBulletOn", "BlueBulletOn", "GreenBulletOn", "YellowBulletOn",
          "UpgradeBulletLevel", "BulletAnimation", "ShowCoinAd", "GiveCoinforAd", "HighScore"},
         ColourStatics()},
        {"PauseAnimationScript", {"PauseAnimation"}, {}},
        {"RestartLevel", {"Restart", "Exit"}, {}},
        {"Coins", {}, {"CValue", "C_All"}},
        {"IntroScript", {"Now"}, {}},
        {"MainMenu", {"PlayGame", "QuitGame", "EmptyCoins"}, {}},
        {"MenuAnimation", {"UpgradeIn"}, {}},
        {"Purchases",
         {"ShopOn", "ShopOff", "CreditsOn", "CreditsOff", "RecordsOn", "RecordsOff", "InstOn",
          "InstOff", "PrivacyPolicyLink", "FBLink", "TwitterLink", "RateLink", "WebsiteLink",
          "PlayerNameButton", "Editbutton"},
         {}},
        {"MuteVolume", {"Control", "VolumeUp", "VolumeDown"}, {"volume"}},
        {"Hints", {"Control"}, {}},
        {"ColourPaletteButton", {"ColourPalette"}, {}},
        {"MotionButton", {"Motion"}, {}},
        {"TextSizeButton", {"TextSize"}, {}},
    };
    const auto& registry = engine::ClassRegistry::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An unknown class ends the test at once, while the checks below go on and report each
        // missing name of a known class.
        ASSERT_NE(registry.Find(c.name), nullptr);
        for (const auto& method : c.methods) {
            EXPECT_NE(registry.FindMethod(c.name, method), nullptr) << method;
        }
        for (const auto& field : c.statics) {
            EXPECT_NE(registry.FindStatic(std::string(c.name) + "." + field), nullptr) << field;
        }
    }
}

} // namespace
