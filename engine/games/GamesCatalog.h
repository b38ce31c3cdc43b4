#pragma once
// The games-service account as deployed: its leaderboards and achievements, each with the
// constant the game names it by, the id the service knows it by, a title for the service's own
// screens, and for an achievement its kind (unlocked at once, or advanced by steps up to a
// total). It is read from config/games.json in the game data folder; nothing of it is written
// into the code.
//
// File shape:
//   {"leaderboards": [{"constant": "leaderboard_high_scores", "id": "...", "title": "..."}, ...],
//    "achievements": [{"constant": "achievement_beginner", "id": "...", "title": "...",
//                      "description": "...", "kind": "unlock"},
//                     {"constant": "achievement_play_10_games", ..., "kind": "increment",
//                      "steps": 10},
//                     {"constant": "achievement_blast_50000_red_balls", ..., "kind": "increment",
//                      "steps": 10000, "goal": 50000}, ...]}
//
// "goal" is the count the title names, where one step stands for several of them (a step per
// five kills); the screens show progress in it. It is the steps when absent.
//
// A file that cannot be read, is not JSON or has the wrong shape gives one log line and an
// empty catalog; an entry with a missing or wrong-typed key gives one line naming it and is
// left out; the rest of the file still counts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct GamesBoard {
    std::string constant;
    std::string id;
    std::string title;
};

struct GamesAchievement {
    std::string constant;
    std::string id;
    std::string title;
    std::string description;
    bool incremental = false;
    int32_t totalSteps = 1; // 1 for an unlock achievement
    int64_t goal = 1;       // the count the title names; totalSteps unless the file says
};

class GamesCatalog {
public:
    // Reads a catalog file; every problem is logged (see above).
    static GamesCatalog Load(const std::filesystem::path& file);
    // The same from text; `where` names the source in the log lines.
    static GamesCatalog Parse(const std::string& text, const std::string& where);

    // The deployment's catalog, config/games.json of the game data folder, read on first use.
    static const GamesCatalog& Shipped();
    // Reads the shipped file again on next use (tests that change the game data folder).
    static void Forget();
    static std::filesystem::path ShippedPath();

    // Whether the file was read as a whole (an empty catalog when not).
    bool Readable() const { return readable_; }
    const std::vector<GamesBoard>& Leaderboards() const { return boards_; }
    const std::vector<GamesAchievement>& Achievements() const { return achievements_; }
    // The id configured for a constant, or none.
    std::optional<std::string> IdOf(const std::string& constant) const;
    const GamesBoard* BoardById(const std::string& id) const;
    const GamesAchievement* AchievementById(const std::string& id) const;

private:
    bool readable_ = false;
    std::vector<GamesBoard> boards_;
    std::vector<GamesAchievement> achievements_;
};

} // namespace engine
