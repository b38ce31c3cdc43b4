#pragma once
// The games-service id table: the constants by which the game names its four leaderboards and
// 49 achievements. Each constant's id on the service is deployment configuration, read from
// config/games.json (engine::GamesCatalog); the code holds only the constant names. A constant
// the file does not configure logs one line naming it, the first time it is used, and every
// call for it is skipped.
//
// The Report and Increment helpers are the one road from a constant to the games-service
// client; they make the call whether or not the player is signed in and wait for nothing.

#include <cstdint>
#include <optional>
#include <string>

class GamesServiceIds {
public:
    // Leaderboards.
    static constexpr const char* leaderboard_total_games_played = "leaderboard_total_games_played";
    static constexpr const char* leaderboard_high_scores = "leaderboard_high_scores";
    static constexpr const char* leaderboard_coins_earned_lifetime =
        "leaderboard_coins_earned_lifetime";
    static constexpr const char* leaderboard_maximum_level_achieved =
        "leaderboard_maximum_level_achieved";

    // Unlock achievements: the first sign-in and the run-score thresholds.
    static constexpr const char* achievement_just_getting_started =
        "achievement_just_getting_started";
    static constexpr const char* achievement_beginner = "achievement_beginner";
    static constexpr const char* achievement_junior = "achievement_junior";
    static constexpr const char* achievement_teenager = "achievement_teenager";
    static constexpr const char* achievement_smart = "achievement_smart";
    static constexpr const char* achievement_senior = "achievement_senior";
    static constexpr const char* achievement_expert = "achievement_expert";
    static constexpr const char* achievement_legend = "achievement_legend";

    // Games played, one step per run.
    static constexpr const char* achievement_play_10_games = "achievement_play_10_games";
    static constexpr const char* achievement_play_50_games = "achievement_play_50_games";
    static constexpr const char* achievement_play_100_games = "achievement_play_100_games";
    static constexpr const char* achievement_play_500_games = "achievement_play_500_games";
    static constexpr const char* achievement_play_1000_games = "achievement_play_1000_games";
    static constexpr const char* achievement_play_5000_games = "achievement_play_5000_games";
    static constexpr const char* achievement_play_10000_games = "achievement_play_10000_games";

    // Coins.
    static constexpr const char* achievement_coin_collector_level_1 =
        "achievement_coin_collector_level_1";
    static constexpr const char* achievement_coin_collector_level_2 =
        "achievement_coin_collector_level_2";
    static constexpr const char* achievement_coin_collector_level_3 =
        "achievement_coin_collector_level_3";
    static constexpr const char* achievement_coin_collector_level_4 =
        "achievement_coin_collector_level_4";
    static constexpr const char* achievement_coin_collector_level_5 =
        "achievement_coin_collector_level_5";
    static constexpr const char* achievement_coin_collector_level_6 =
        "achievement_coin_collector_level_6";

    // Kills, per enemy kind.
    static constexpr const char* achievement_blast_1000_red_balls =
        "achievement_blast_1000_red_balls";
    static constexpr const char* achievement_blast_5000_red_balls =
        "achievement_blast_5000_red_balls";
    static constexpr const char* achievement_blast_10000_red_balls =
        "achievement_blast_10000_red_balls";
    static constexpr const char* achievement_blast_50000_red_balls =
        "achievement_blast_50000_red_balls";
    static constexpr const char* achievement_blast_100000_red_balls =
        "achievement_blast_100000_red_balls";
    static constexpr const char* achievement_blast_200000_red_balls =
        "achievement_blast_200000_red_balls";
    static constexpr const char* achievement_blast_300000_red_balls =
        "achievement_blast_300000_red_balls";
    static constexpr const char* achievement_blast_1000_blue_squares =
        "achievement_blast_1000_blue_squares";
    static constexpr const char* achievement_blast_5000_blue_squares =
        "achievement_blast_5000_blue_squares";
    static constexpr const char* achievement_blast_10000_blue_squares =
        "achievement_blast_10000_blue_squares";
    static constexpr const char* achievement_blast_50000_blue_squares =
        "achievement_blast_50000_blue_squares";
    static constexpr const char* achievement_blast_100000_blue_squares =
        "achievement_blast_100000_blue_squares";
    static constexpr const char* achievement_blast_200000_blue_squares =
        "achievement_blast_200000_blue_squares";
    static constexpr const char* achievement_blast_300000_blue_squares =
        "achievement_blast_300000_blue_squares";
    static constexpr const char* achievement_blast_1000_green_triangles =
        "achievement_blast_1000_green_triangles";
    static constexpr const char* achievement_blast_5000_green_triangles =
        "achievement_blast_5000_green_triangles";
    static constexpr const char* achievement_blast_10000_green_triangles =
        "achievement_blast_10000_green_triangles";
    static constexpr const char* achievement_blast_50000_green_triangles =
        "achievement_blast_50000_green_triangles";
    static constexpr const char* achievement_blast_100000_green_triangles =
        "achievement_blast_100000_green_triangles";
    static constexpr const char* achievement_blast_200000_green_triangles =
        "achievement_blast_200000_green_triangles";
    static constexpr const char* achievement_blast_300000_green_triangles =
        "achievement_blast_300000_green_triangles";
    static constexpr const char* achievement_blast_1000_yellow_rectangles =
        "achievement_blast_1000_yellow_rectangles";
    static constexpr const char* achievement_blast_5000_yellow_rectangles =
        "achievement_blast_5000_yellow_rectangles";
    static constexpr const char* achievement_blast_10000_yellow_rectangles =
        "achievement_blast_10000_yellow_rectangles";
    static constexpr const char* achievement_blast_50000_yellow_rectangles =
        "achievement_blast_50000_yellow_rectangles";
    static constexpr const char* achievement_blast_100000_yellow_rectangles =
        "achievement_blast_100000_yellow_rectangles";
    static constexpr const char* achievement_blast_200000_yellow_rectangles =
        "achievement_blast_200000_yellow_rectangles";
    static constexpr const char* achievement_blast_300000_yellow_rectangles =
        "achievement_blast_300000_yellow_rectangles";

    // The configured id of a constant, or none (logged once per constant).
    static std::optional<std::string> Id(const char* constant);

    // Calls on the installed client; nothing happens without a client or an id.
    static void ReportScore(const char* leaderboard, int64_t score);
    static void Unlock(const char* achievement);
    static void Increment(const char* achievement, int32_t steps);

    // Reads the configuration again on next use and forgets which constants were logged.
    static void Forget();
};
