// The games-service configuration: the shipped file configures every constant with the kind and
// total the achievements need, and a broken, missing or misshapen file, or a missing constant,
// gives one clear log line while the game goes on and skips only what it cannot report.

#include "ServicesFixture.h"

#include "engine/base/ConfigFile.h"
#include "gameplay/PauseMenu.h"

#include <set>

namespace {

using servicestest::json;
using servicestest::ServicesTest;
using Ids = GamesServiceIds;

class GamesConfigTest : public ServicesTest {};

TEST_F(GamesConfigTest, TheShippedFileConfiguresEveryAchievementWithItsKindAndTotal) {
    const auto& catalog = engine::GamesCatalog::Shipped();
    ASSERT_TRUE(catalog.Readable());
    EXPECT_EQ(catalog.Leaderboards().size(), 4u);
    ASSERT_EQ(catalog.Achievements().size(), 49u);
    EXPECT_TRUE(engine::Log::Pending().empty());
    std::set<std::string> ids;
    for (const auto& a : catalog.Achievements()) {
        ids.insert(a.id);
        EXPECT_NE(a.id, a.constant) << "an id is configuration, not the constant's name";
    }
    EXPECT_EQ(ids.size(), 49u);

    auto achievement = [&](const char* constant) {
        auto id = catalog.IdOf(constant);
        EXPECT_TRUE(id) << constant;
        return id ? catalog.AchievementById(*id) : nullptr;
    };
    for (const char* unlock : {Ids::achievement_just_getting_started, Ids::achievement_beginner,
                               Ids::achievement_legend}) {
        const auto* a = achievement(unlock);
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->incremental) << unlock;
    }
    struct Increment {
        const char* constant;
        int32_t total;
    };
    // Games count one step per run; kills count batches, so no total passes 10,000 steps.
    for (const Increment& i : {Increment{Ids::achievement_play_10_games, 10},
                               Increment{Ids::achievement_play_10000_games, 10'000},
                               Increment{Ids::achievement_blast_1000_red_balls, 1'000},
                               Increment{Ids::achievement_blast_50000_blue_squares, 10'000},
                               Increment{Ids::achievement_blast_100000_green_triangles, 10'000},
                               Increment{Ids::achievement_blast_300000_yellow_rectangles, 10'000},
                               Increment{Ids::achievement_coin_collector_level_6, 1'000}}) {
        const auto* a = achievement(i.constant);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->incremental) << i.constant;
        EXPECT_EQ(a->totalSteps, i.total) << i.constant;
    }
    // The screens show progress in the count the description names (a step of the 50,000
    // counts five kills), so each goal must be that count.
    for (const auto& a : catalog.Achievements()) {
        if (!a.incremental) {
            continue;
        }
        std::string digits;
        for (char c : a.description) {
            if (c >= '0' && c <= '9') {
                digits += c;
            } else if (c != ',' && !digits.empty()) {
                break;
            }
        }
        EXPECT_EQ(std::to_string(a.goal), digits) << a.constant;
    }
}

TEST_F(GamesConfigTest, ABadFileGivesOneLineAndTheRunGoesOnWithoutReports) {
    struct Case {
        const char* what;
        const char* file; // nullptr: no file; "/": a folder in its place
        const char* line; // the one warning expected
        int increments;   // what a flush of one red kill still reports
        int unnamed;      // lines naming a constant the file does not configure
    };
    const Case cases[] = {
        {"no file", nullptr, "Cannot read the games-service configuration", 0, 0},
        {"a folder in its place", "/", "is a folder, not a file", 0, 0},
        {"not JSON", "{\"leaderboards\": [", "is not valid JSON", 0, 0},
        {"a number no double holds", "{\"leaderboards\": [1e400]}",
         "is not valid JSON (at 1:23: number overflow parsing '1e400')", 0, 0},
        {"not an object", "[1, 2]", "is not a JSON object", 0, 0},
        {"arrays of the wrong type", R"({"leaderboards": {}, "achievements": []})",
         "needs the arrays", 0, 0},
        {"an entry of the wrong type",
         R"({"leaderboards": [], "achievements": [
             {"constant": "achievement_blast_1000_red_balls", "id": 7, "kind": "increment"},
             {"constant": "achievement_blast_5000_red_balls", "id": "r5", "kind": "increment",
              "steps": 5000}]})",
         "\"achievement_blast_1000_red_balls\" needs the texts", 1, 2},
        {"steps that are not a whole number",
         R"({"leaderboards": [], "achievements": [
             {"constant": "achievement_blast_5000_red_balls", "id": "r5", "kind": "increment",
              "steps": "many"}]})",
         "needs \"steps\"", 0, 3},
        {"a goal below its steps",
         R"({"leaderboards": [], "achievements": [
             {"constant": "achievement_blast_5000_red_balls", "id": "r5", "kind": "increment",
              "steps": 5000, "goal": 50}]})",
         "needs a \"goal\"", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = GameDir() / "config" / "games.json";
        std::filesystem::remove_all(path);
        engine::ConfigFile::Forget();
        if (c.file && std::string(c.file) == "/") {
            std::filesystem::create_directories(path);
        } else if (c.file) {
            WriteGameFile("config/games.json", c.file);
        }
        GamesServiceIds::Forget();
        engine::Log::Take();
        engine::ClassRegistry::Instance().ResetStatics();
        PauseMenu::Red_1 = 1;
        PauseMenu run;
        run.FlushAchievements();
        run.FlushAchievements();
        EXPECT_EQ(static_cast<int>(Increments().size()), c.increments);
        EXPECT_EQ(WarningsContaining(c.line), 1);
        // A whole file that cannot be used says so once, not once per constant.
        EXPECT_EQ(WarningsContaining("No games-service id for"), c.unnamed);
        EXPECT_EQ(PauseMenu::Red_1, 0);
    }
}

TEST_F(GamesConfigTest, AConstantMissingFromTheFileIsNamedOnceAndOnlyItsCallsAreSkipped) {
    json file =
        json::parse(engine::Files::ReadText(GameDir() / "config" / "games.json").value_or("{}"));
    auto& list = file["achievements"];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)["constant"] == Ids::achievement_blast_5000_red_balls) {
            list.erase(it);
            break;
        }
    }
    WriteGameFile("config/games.json", file.dump());
    GamesServiceIds::Forget();
    PauseMenu run;
    for (int flush = 0; flush < 2; ++flush) {
        PauseMenu::Red_1 = 2;
        run.FlushAchievements();
        EXPECT_EQ(Increments(), Named({{Ids::achievement_blast_1000_red_balls, 2},
                                       {Ids::achievement_blast_10000_red_balls, 2}}));
    }
    EXPECT_EQ(WarningsContaining("No games-service id for achievement_blast_5000_red_balls"), 1);
    EXPECT_EQ(engine::Log::Pending().size(), 1u);
}

} // namespace
