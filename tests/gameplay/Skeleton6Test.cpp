// Every behaviour of the intro, the main menu and the settings builds from its scene-data name,
// takes part in a few frames on a bare entity (no partners, no scene references), survives a
// template-style copy, and offers the operations and process-wide fields that scenes, buttons
// and delayed calls reach by name.

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MenuClassCase {
    const char* name;
    std::vector<std::string> methods;
    std::vector<std::string> statics;
};

const std::vector<MenuClassCase>& MenuCases() {
    static const std::vector<MenuClassCase> cases = {
        {"IntroScript", {"Now"}, {}},
        {"MainMenu", {"PlayGame", "QuitGame", "EmptyCoins"}, {}},
        {"PlayButton", {}, {}},
        {"MenuAnimation", {"UpgradeIn"}, {}},
        {"Purchases",
         {"ShopOn", "ShopOff", "CreditsOn", "CreditsOff", "RecordsOn", "RecordsOff", "InstOn",
          "InstOff", "PrivacyPolicyLink", "FBLink", "TwitterLink", "RateLink", "WebsiteLink",
          "PlayerNameButton", "Editbutton"},
         {}},
        {"MuteVolume", {"Control", "VolumeUp", "VolumeDown"}, {"volume"}},
        {"Hints", {"Control"}, {}},
        {"VolumeText", {}, {}},
    };
    return cases;
}

class Skeleton6Test : public testing::Test {
protected:
    void SetUp() override { engine::ClassRegistry::Instance().ResetStatics(); }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }
};

TEST_F(Skeleton6Test, EveryMenuClassIsRegisteredWithItsOperationsAndStatics) {
    const auto& registry = engine::ClassRegistry::Instance();
    for (const auto& c : MenuCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(registry.Find(c.name), nullptr);
        for (const auto& method : c.methods) {
            EXPECT_NE(registry.FindMethod(c.name, method), nullptr) << method;
        }
        for (const auto& field : c.statics) {
            EXPECT_NE(registry.FindStatic(std::string(c.name) + "." + field), nullptr) << field;
        }
    }
}

TEST_F(Skeleton6Test, EveryMenuBehaviourRunsAFewFramesOnABareEntityAndCopies) {
    engine::World world{engine::SceneLoader::Files()};
    world.time().fixedDeltaTime = 0.02f;
    const auto& registry = engine::ClassRegistry::Instance();
    for (const auto& c : MenuCases()) {
        SCOPED_TRACE(c.name);
        engine::Entity& entity = world.CreateEntity(c.name);
        auto component = registry.Make(c.name);
        ASSERT_NE(component, nullptr);
        ASSERT_NE(component->AsBehaviour(), nullptr);
        EXPECT_STREQ(component->TypeName(), c.name);
        entity.AddComponent(std::move(component));
        EXPECT_NE(world.Clone(entity), nullptr);
    }
    for (int frame = 0; frame < 10; ++frame) {
        world.Frame(1.0f / 60);
    }
}

} // namespace
