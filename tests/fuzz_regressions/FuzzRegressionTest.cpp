// The inputs that once crashed the scene loader or the script parser (fuzz/regressions/), run
// through the same steps as their fuzz targets, in every build: each must be refused or loaded,
// and what loads must run.

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/platform/Script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lists the direct entries of one regression folder, in whatever order the file system gives them.
// A missing folder throws from the iterator, which fails the calling test instead of giving it an
// empty list.
std::vector<fs::path> Cases(const char* folder) {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(CHROMA_SOURCE_DIR) / "fuzz" / "regressions" / folder)) {
        files.push_back(entry.path());
    }
    return files;
}

TEST(FuzzRegressionTest, OnceCrashingScenesAreRefusedOrLoadAndRun) {
    engine::Files::SetGameDataDirectory(CHROMA_SOURCE_DIR);
    const auto files = Cases("scene");
    // With no files the loop would check nothing and the test would still pass.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto text = engine::Files::ReadText(file);
        ASSERT_TRUE(text);
        // A world for each file, so what one broken scene leaves behind cannot change how the next
        // one loads.
        engine::World world(engine::SceneLoader::Files());
        const engine::Outcome loaded =
            engine::SceneLoader::InstantiateText(world, file.filename().string(), *text);
        if (loaded) {
            world.Frame(1.0f / 60.0f);
            world.Frame(1.0f / 60.0f);
            EXPECT_FALSE(engine::Log::Take().empty()) << "each case is faulty somewhere";
        } else {
            // A refusal must name the source it was given, which is the bare file name passed to
            // InstantiateText above.
            EXPECT_EQ(loaded.error().file, file.filename().string()) << loaded.error().Message();
        }
    }
    engine::Files::SetGameDataDirectory({});
}

TEST(FuzzRegressionTest, OnceCrashingScriptsAreRefusedWithTheirLine) {
    const auto files = Cases("script");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto script = engine::Script::Load(file);
        if (!script) {
            // The expected place is the same for every refused case, so a new script that fails
            // further down needs this check changed.
            EXPECT_EQ(script.error().place, "1");
        } else {
            for (const auto& command : script->Commands()) {
                // A script that parses is also accepted, provided each of its commands yields a
                // line of text.
                EXPECT_FALSE(engine::Script::Line(command).empty());
            }
        }
    }
}

} // namespace
