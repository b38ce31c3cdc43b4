#pragma once
// The leaderboards and achievements of the game, read from the game's own config/games.json,
// with what the server derives each from: a board ranks one column of a player's verified
// totals; an achievement the server can derive (a score reached, games played, coins collected,
// enemies of a colour blasted) is worked out from those totals, never taken from a report.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace games {

struct Board {
    std::string id;
    std::string title;
    std::string column; // a column of the players table
};

struct Achievement {
    std::string id;
    std::string title;
    std::string description;
    bool increment = false;
    long long steps = 1; // the steps the game shows for an increment
    // The total the achievement is derived from (a players column) and the value that
    // completes it; empty for one only a report can unlock.
    std::string column;
    long long target = 0;
};

class Catalogue {
public:
    static Catalogue Load(const std::filesystem::path& file);
    static Catalogue FromJson(const nlohmann::json& document);

    const std::vector<Board>& Boards() const { return boards_; }
    const std::vector<Achievement>& Achievements() const { return achievements_; }
    const Board* FindBoard(const std::string& id) const;
    const Achievement* FindAchievement(const std::string& id) const;

private:
    std::vector<Board> boards_;
    std::vector<Achievement> achievements_;
};

} // namespace games
