#pragma once
// The replays kept in `replays/` of the data folder: every run played in a window is put here,
// named by the date and the score ("2026-12-25_10-04-59_score-1520.csrp"), and the shelf keeps
// the ten best by score and the ten latest, removing the rest. The Records panel lists them and
// plays one in a process of its own, which writes none of the player's files.

#include "engine/base/Result.h"
#include "engine/replay/ReplayFile.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class ReplayShelf {
public:
    static constexpr size_t kKeepBest = 10;
    static constexpr size_t kKeepLatest = 10;

    struct Entry {
        std::filesystem::path path;
        std::string date; // "2026-12-25 10:04"
        int64_t score = 0;
        double seconds = 0;
        bool thisBuild = true; // recorded by this build, so it can be played
        std::string run;       // the games server's run id, or empty
    };

    // Files::DataDirectory() / "replays".
    static std::filesystem::path Folder();
    // Writes the replay into `folder` under its date (`when`, local time) and score, then keeps
    // the best and the latest. The file written, or an error naming it.
    static Result<std::filesystem::path> Keep(const Replay& replay, std::time_t when,
                                              const std::filesystem::path& folder = Folder());
    // Removes every replay of `folder` that is neither among the ten best nor the ten latest.
    // Names that are not the shelf's own are left alone.
    static void Prune(const std::filesystem::path& folder = Folder());
    // The kept replays, the latest first; files that cannot be read are left out.
    static std::vector<Entry> List(const std::filesystem::path& folder = Folder());
    // Plays the replay in a window of its own (another process of this program).
    static bool Play(const std::filesystem::path& path);
};

} // namespace engine
