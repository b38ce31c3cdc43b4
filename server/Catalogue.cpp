/*
 * Reads the leaderboards and achievements from JSON and ties each to the player column it is
 * worked out from. Load reads and parses the file and hands the document to FromJson, which fills
 * both lists; the Find methods then search them by id. The column names come from the tables in
 * this code, not from the file, and GamesApi builds them into its SQL text.
 */
#include "server/Catalogue.h"

#include "engine/base/JsonText.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace games {

namespace {

const std::map<std::string, std::string>& BoardColumns() {
    static const std::map<std::string, std::string> columns = {
        {"leaderboard_total_games_played", "games_played"},
        {"leaderboard_high_scores", "high_score"},
        {"leaderboard_coins_earned_lifetime", "coins_lifetime"},
        {"leaderboard_maximum_level_achieved", "max_level"},
    };
    return columns;
}

// The first number in a description, commas allowed ("Blast 1,000 red balls" -> 1000).
long long FirstNumber(const std::string& text) {
    // Commas before the first digit are skipped like other text, and without any digit the result
    // is 0, which FromJson treats as no target.
    long long value = 0;
    bool seen = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            seen = true;
        } else if (seen && c != ',') {
            break;
        }
    }
    return value;
}

// The constant's prefix decides first, then its colour suffix, and the description only after
// that. "achievement_blast_x_red_balls" gives kills_red; a blast constant with another ending goes
// on to the description tests. An empty result means that only a report can unlock it.
std::string DerivedColumn(const std::string& constant, const std::string& description) {
    if (constant.rfind("achievement_play_", 0) == 0) {
        return "long_games";
    }
    if (constant.rfind("achievement_coin_collector", 0) == 0) {
        return "coins_lifetime";
    }
    if (constant.rfind("achievement_blast_", 0) == 0) {
        static const std::pair<const char*, const char*> colours[] = {
            {"_red_balls", "kills_red"},
            {"_blue_squares", "kills_blue"},
            {"_green_triangles", "kills_green"},
            {"_yellow_rectangles", "kills_yellow"}};
        for (const auto& [suffix, column] : colours) {
            const std::string tail = suffix;
            if (constant.size() > tail.size() &&
                constant.compare(constant.size() - tail.size(), tail.size(), tail) == 0) {
                return column;
            }
        }
    }
    if (description.rfind("Sign in", 0) == 0) {
        return "signed_in";
    }
    if (description.rfind("Score ", 0) == 0) {
        return "high_score";
    }
    return "";
}

} // namespace

Catalogue Catalogue::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves the stream failed, and the error names the path.
    if (!in) {
        throw std::runtime_error(file.string() + ": cannot be read");
    }
    auto document = engine::JsonText::Parse(text.str());
    if (!document) {
        throw std::runtime_error(file.string() + ": " + document.error().Message());
    }
    return FromJson(*document);
}

Catalogue Catalogue::FromJson(const nlohmann::json& document) {
    Catalogue catalogue;
    for (const auto& entry : document.value("leaderboards", nlohmann::json::array())) {
        const std::string constant = entry.value("constant", "");
        const auto column = BoardColumns().find(constant);
        // A board whose constant has no column cannot be ranked, so it is left out of the
        // catalogue.
        if (column == BoardColumns().end()) {
            continue;
        }
        catalogue.boards_.push_back(
            {entry.value("id", ""), entry.value("title", ""), column->second});
    }
    for (const auto& entry : document.value("achievements", nlohmann::json::array())) {
        Achievement a;
        a.id = entry.value("id", "");
        a.title = entry.value("title", "");
        a.description = entry.value("description", "");
        a.increment = entry.value("kind", "unlock") == "increment";
        // An unlock has one step, whatever number the entry carries.
        a.steps = a.increment ? entry.value("steps", 1LL) : 1;
        a.column = DerivedColumn(entry.value("constant", ""), a.description);
        // Signing in is a yes or no, so its target is 1, which matches the fixed total GamesApi
        // gives signed_in.
        a.target = a.column == "signed_in" ? 1 : a.column.empty() ? 0 : FirstNumber(a.description);
        // With a target of 0 a new player's total of 0 would already complete the achievement, so
        // it loses its column and is left to reports.
        if (a.target <= 0) {
            a.column.clear();
        }
        catalogue.achievements_.push_back(a);
    }
    return catalogue;
}

// The pointer leads into the catalogue's own list and holds only while that list is unchanged;
// null means an unknown id.
const Board* Catalogue::FindBoard(const std::string& id) const {
    for (const auto& board : boards_) {
        if (board.id == id) {
            return &board;
        }
    }
    return nullptr;
}

const Achievement* Catalogue::FindAchievement(const std::string& id) const {
    for (const auto& achievement : achievements_) {
        if (achievement.id == id) {
            return &achievement;
        }
    }
    return nullptr;
}

} // namespace games
