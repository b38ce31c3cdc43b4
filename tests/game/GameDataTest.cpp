// Every file of the game's data as it ships, found by walking scenes/ and scenes/templates/:
// each scene loads and runs for a while without a warning; each template loads, spawns and runs
// without one; every template that a loaded field names has its file, and every picture that a
// loaded picture field names is in the picture library.

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/Button.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/FilledImage.h"
#include "engine/core/Panel.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/UiImage.h"
#include "engine/core/World.h"
#include "engine/render/PictureLibrary.h"
#include "tests/support/GameFolders.h"
#include "tests/support/SceneTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::EachInTree;
using testsupport::TemplateNames;
using testsupport::Warnings;

namespace fs = std::filesystem;

// The names of the .json files in one folder of the game's data, without the extension.
std::vector<std::string> DataFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(CHROMA_SOURCE_DIR) / folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What a loaded tree names: templates it does not have a file for, pictures the library lacks.
std::vector<std::string> MissingNames(const engine::Entity& root,
                                      const std::set<std::string>& templateFiles) {
    const auto& library = engine::PictureLibrary::Builtin();
    std::vector<std::string> missing;
    auto picture = [&](const engine::Entity& e, const std::string& name) {
        if (!name.empty() && !library.Find(name)) {
            missing.push_back(e.name + ": picture " + name);
        }
    };
    EachInTree(root, [&](const engine::Entity& e) {
        TemplateNames templates;
        for (const auto& c : e.Components()) {
            c->Fields(templates);
        }
        for (const std::string& name : templates.names) {
            if (!templateFiles.count(name)) {
                missing.push_back(e.name + ": template " + name);
            }
        }
        if (auto* s = e.Get<engine::SpriteDisplay>()) picture(e, s->picture);
        if (auto* s = e.Get<engine::UiImage>()) picture(e, s->picture);
        if (auto* s = e.Get<engine::Panel>()) picture(e, s->picture);
        if (auto* s = e.Get<engine::Button>()) picture(e, s->picture);
        if (auto* s = e.Get<engine::FilledImage>()) picture(e, s->picture);
    });
    return missing;
}

class GameDataTest : public testsupport::GameFolders {
protected:
    GameDataTest() : GameFolders(CHROMA_SOURCE_DIR) {}

    const std::vector<std::string> scenes_ = DataFiles("scenes");
    const std::vector<std::string> templates_ = DataFiles("scenes/templates");
    const std::set<std::string> templateFiles_{templates_.begin(), templates_.end()};
};

TEST_F(GameDataTest, EverySceneLoadsAndRunsWithoutAWarning) {
    ASSERT_FALSE(scenes_.empty());
    for (const std::string& scene : scenes_) {
        SCOPED_TRACE(scene);
        engine::ClassRegistry::Instance().ResetStatics();
        engine::World world{engine::SceneLoader::Files()};
        const engine::Outcome loaded = world.LoadSceneNow(scene);
        ASSERT_TRUE(loaded) << loaded.error().Message();
        EXPECT_EQ(Warnings(), std::vector<std::string>{});
        // Past the entry animations, short of the intro's hand-over to the menu.
        for (int frame = 0; frame < 150; ++frame) {
            world.Frame(1.0f / 60);
        }
        EXPECT_EQ(world.SceneName(), scene);
        EXPECT_EQ(Warnings(), std::vector<std::string>{});
        world.ForEachLive([&](engine::Entity& e) {
            if (!e.Parent()) {
                EXPECT_EQ(MissingNames(e, templateFiles_), std::vector<std::string>{});
            }
        });
    }
}

TEST_F(GameDataTest, EveryTemplateLoadsSpawnsAndRunsWithoutAWarning) {
    ASSERT_FALSE(templates_.empty());
    for (const std::string& name : templates_) {
        SCOPED_TRACE(name);
        engine::ClassRegistry::Instance().ResetStatics();
        engine::World world{engine::SceneLoader::Files()};
        world.time().fixedDeltaTime = 1.0f / 60;
        const engine::Entity* root = world.FindTemplate(name);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(MissingNames(*root, templateFiles_), std::vector<std::string>{});
        EXPECT_NE(world.Spawn(engine::TemplateRef(name), {0, 0, 0}), nullptr);
        for (int frame = 0; frame < 30; ++frame) {
            world.Frame(1.0f / 60);
        }
        EXPECT_EQ(Warnings(), std::vector<std::string>{});
    }
}

} // namespace
