/*
 * Reads the leaderboards and achievements of a JSON file into a catalog and looks them up by
 * constant or id. Load fetches the text and Parse checks it in two stages: a fault in the file's
 * overall shape gives an empty catalog, while a fault in one entry drops that entry and goes on.
 * Shipped keeps one catalog for the process, read on the first call and held until Forget drops
 * it.
 */
#include "engine/games/GamesCatalog.h"

#include "engine/base/ConfigFile.h"
#include "engine/base/Files.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <memory>
#include <set>
#include <system_error>

namespace engine {

using nlohmann::json;

namespace {

// An empty pointer means "not read yet": Shipped fills it and Forget empties it again.
std::unique_ptr<GamesCatalog>& ShippedSlot() {
    static std::unique_ptr<GamesCatalog> catalog;
    return catalog;
}

// The text under `key`, or none when it is missing, not text or empty.
std::optional<std::string> Text(const json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string() || it->get<std::string>().empty()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// Names an entry in the log by its constant when it has one, else by its place counted from 1, so
// the first nameless entry is "entry 1".
std::string Describe(const json& entry, size_t index) {
    if (entry.is_object()) {
        if (auto constant = Text(entry, "constant")) {
            return "\"" + *constant + "\"";
        }
    }
    return "entry " + std::to_string(index + 1);
}

} // namespace

GamesCatalog GamesCatalog::Load(const std::filesystem::path& file) {
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined throws nothing here and counts
    // as no folder; the read below then reports the trouble.
    if (std::filesystem::is_directory(file, ec)) {
        Log::Warning("The games-service configuration " + file.string() +
                     " is a folder, not a file; no leaderboard or achievement is reported");
        return {};
    }
    const auto text = ConfigFile::Text(file);
    if (!text) {
        Log::Warning("Cannot read the games-service configuration " + file.string() + " (" +
                     text.error().reason + "); no leaderboard or achievement is reported");
        return {};
    }
    return Parse(*text, file.string());
}

GamesCatalog GamesCatalog::Parse(const std::string& text, const std::string& where) {
    GamesCatalog catalog;
    const Result<json> parsed = JsonText::Parse(text);
    auto fail = [&](const std::string& why) {
        Log::Warning("The games-service configuration " + where + " " + why +
                     "; no leaderboard or achievement is reported");
        return GamesCatalog{};
    };
    if (!parsed) {
        return fail("is not valid JSON (at " + parsed.error().place + ": " + parsed.error().reason +
                    ")");
    }
    const json& document = *parsed;
    if (!document.is_object()) {
        return fail("is not a JSON object");
    }
    const auto boards = document.find("leaderboards");
    const auto achievements = document.find("achievements");
    if (boards == document.end() || !boards->is_array() || achievements == document.end() ||
        !achievements->is_array()) {
        return fail("needs the arrays \"leaderboards\" and \"achievements\"");
    }
    // From here on the file counts as readable, even if each of its entries is left out below.
    catalog.readable_ = true;
    // Both loops share these sets, so an achievement cannot take a leaderboard's constant or id
    // either. IdOf depends on this, since it searches the two lists as one.
    std::set<std::string> constants;
    std::set<std::string> ids;
    auto skip = [&](const std::string& what, const std::string& why) {
        Log::Warning("The games-service configuration " + where + ": " + what + " " + why +
                     "; it is left out");
    };
    // A constant or an id given twice would make two names for one thing: the first stays.
    auto unique = [&](const std::string& what, const std::string& constant, const std::string& id) {
        // Both values are tested before either is stored, so a refused entry reserves neither of
        // them.
        if (constants.count(constant) || ids.count(id)) {
            skip(what, "repeats a constant or an id given before");
            return false;
        }
        constants.insert(constant);
        ids.insert(id);
        return true;
    };
    for (size_t i = 0; i < boards->size(); ++i) {
        const json& entry = (*boards)[i];
        const std::string what = "leaderboard " + Describe(entry, i);
        auto constant = entry.is_object() ? Text(entry, "constant") : std::nullopt;
        auto id = entry.is_object() ? Text(entry, "id") : std::nullopt;
        if (!constant || !id) {
            skip(what, "needs the texts \"constant\" and \"id\"");
            continue;
        }
        if (!unique(what, *constant, *id)) {
            continue;
        }
        catalog.boards_.push_back({*constant, *id, Text(entry, "title").value_or(*constant)});
    }
    for (size_t i = 0; i < achievements->size(); ++i) {
        const json& entry = (*achievements)[i];
        const std::string what = "achievement " + Describe(entry, i);
        auto constant = entry.is_object() ? Text(entry, "constant") : std::nullopt;
        auto id = entry.is_object() ? Text(entry, "id") : std::nullopt;
        auto kind = entry.is_object() ? Text(entry, "kind") : std::nullopt;
        if (!constant || !id || !kind || (*kind != "unlock" && *kind != "increment")) {
            skip(what, "needs the texts \"constant\", \"id\" and \"kind\" (unlock or increment)");
            continue;
        }
        GamesAchievement achievement;
        achievement.constant = *constant;
        achievement.id = *id;
        achievement.title = Text(entry, "title").value_or(*constant);
        achievement.description = Text(entry, "description").value_or("");
        achievement.incremental = *kind == "increment";
        if (achievement.incremental) {
            const auto steps = entry.find("steps");
            // The type is tested before the number is read. A value such as 10.0 is a fraction
            // type in JSON terms and is refused, as are 0 and negative counts.
            if (steps == entry.end() || !steps->is_number_integer() || steps->get<int64_t>() < 1 ||
                steps->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
                skip(what, "needs \"steps\", a whole number from 1 to 2147483647");
                continue;
            }
            achievement.totalSteps = static_cast<int32_t>(steps->get<int64_t>());
            achievement.goal = achievement.totalSteps;
            if (const auto goal = entry.find("goal"); goal != entry.end()) {
                // A goal below the steps is refused, so one step stands for at least one counted
                // thing: 10000 steps take a goal of 50000 but not one of 5000. An "unlock" entry
                // never gets here, so a goal given there has no effect.
                if (!goal->is_number_integer() || goal->get<int64_t>() < achievement.totalSteps ||
                    goal->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
                    skip(what, "needs a \"goal\" from its steps to 2147483647");
                    continue;
                }
                achievement.goal = goal->get<int64_t>();
            }
        }
        // This comes last so that an entry refused for its steps or goal does not use up its
        // constant and id; a later, well-formed entry may still claim them.
        if (!unique(what, *constant, *id)) {
            continue;
        }
        catalog.achievements_.push_back(std::move(achievement));
    }
    return catalog;
}

std::filesystem::path GamesCatalog::ShippedPath() {
    return Files::GameDataDirectory() / "config" / "games.json";
}

const GamesCatalog& GamesCatalog::Shipped() {
    // A failed read is kept too, as an empty catalog, so the warning is logged once and the file
    // is not tried again until Forget.
    auto& slot = ShippedSlot();
    if (!slot) {
        slot = std::make_unique<GamesCatalog>(Load(ShippedPath()));
    }
    return *slot;
}

// References from Shipped() and pointers looked up through them end here, so take them anew
// afterwards.
void GamesCatalog::Forget() {
    ShippedSlot().reset();
}

std::optional<std::string> GamesCatalog::IdOf(const std::string& constant) const {
    for (const auto& board : boards_) {
        if (board.constant == constant) {
            return board.id;
        }
    }
    for (const auto& achievement : achievements_) {
        if (achievement.constant == constant) {
            return achievement.id;
        }
    }
    return std::nullopt;
}

// The pointer leads into this catalog's own list and lasts no longer than the catalog does.
const GamesBoard* GamesCatalog::BoardById(const std::string& id) const {
    for (const auto& board : boards_) {
        if (board.id == id) {
            return &board;
        }
    }
    return nullptr;
}

const GamesAchievement* GamesCatalog::AchievementById(const std::string& id) const {
    for (const auto& achievement : achievements_) {
        if (achievement.id == id) {
            return &achievement;
        }
    }
    return nullptr;
}

} // namespace engine
