/*
 * Loads the games.json from the source tree and checks that it yields four boards, that a sample
 * of achievements has the expected column, target and step count, and that no achievement is left
 * without a column.
 */
#include "server/Catalogue.h"

#include <gtest/gtest.h>

namespace games {

TEST(Catalogue, ReadsTheGamesBoardsAndDerivesEachAchievementFromItsTotal) {
    const auto catalogue = Catalogue::Load(std::string(CHROMA_SOURCE_DIR) + "/config/games.json");
    ASSERT_EQ(catalogue.Boards().size(), 4u);
    EXPECT_EQ(catalogue.FindBoard("cs_lb_high_scores")->column, "high_score");
    EXPECT_EQ(catalogue.FindBoard("cs_lb_maximum_level_achieved")->column, "max_level");

    struct Case {
        const char* id;
        const char* column;
        long long target;
        long long steps;
    };
    // Target and steps are separate numbers: the 10000-coin goal has 1000 steps and the 50000-kill
    // goal 10000, while a score goal of a billion has one.
    const Case cases[] = {
        {"cs_ach_just_getting_started", "signed_in", 1, 1},
        {"cs_ach_beginner", "high_score", 5000, 1},
        {"cs_ach_legend", "high_score", 1000000000, 1},
        {"cs_ach_play_10_games", "long_games", 10, 10},
        {"cs_ach_coin_collector_level_3", "coins_lifetime", 10000, 1000},
        {"cs_ach_blast_50000_yellow_rectangles", "kills_yellow", 50000, 10000},
        {"cs_ach_blast_1000_red_balls", "kills_red", 1000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Achievement* a = catalogue.FindAchievement(c.id);
        // This ends the whole test on a missing id, because the lines below dereference the
        // pointer.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->column, c.column);
        EXPECT_EQ(a->target, c.target);
        EXPECT_EQ(a->steps, c.steps);
    }
    for (const auto& a : catalogue.Achievements()) {
        EXPECT_FALSE(a.column.empty()) << a.id << " is derived from nothing";
    }
}

} // namespace games
