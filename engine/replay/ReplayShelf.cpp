/*
 * Keeps a folder of replay files in which the file name doubles as the index. Keep writes a replay
 * under its local time and score and then calls Prune, which ranks the files from their names
 * without opening them. List takes the same scan but reads each file for the details it shows, and
 * Play starts this program again on one file. Shelf feeds both Prune and List, so a file whose
 * name does not match the pattern is neither listed nor removed.
 */
#include "engine/replay/ReplayShelf.h"

#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/platform/Browser.h"
#include "engine/replay/BuildId.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <set>

namespace engine {

namespace {

// 2026-12-25_10-04-59_score-1520.csrp, with -2, -3 ... before the extension when one run
// ends in the same second as another.
const std::regex& ShelfName() {
    // Group 7 is the score, with its own minus sign when negative. In "score-1520-2" it is 1520,
    // and the "-2" falls to the optional group after it.
    static const std::regex name(
        R"((\d{4})-(\d{2})-(\d{2})_(\d{2})-(\d{2})-(\d{2})_score-(-?\d{1,19})(-\d+)?\.csrp)");
    return name;
}

struct Shelved {
    std::filesystem::path path;
    std::string stamp; // sorts by date
    int64_t score = 0;
};

std::vector<Shelved> Shelf(const std::filesystem::path& folder) {
    std::vector<Shelved> shelved;
    std::error_code code;
    // With the error code given, a folder that cannot be opened yields an empty range, so the
    // result is an empty shelf.
    for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        if (!entry.is_regular_file(code) || !std::regex_match(name, match, ShelfName())) {
            continue;
        }
        Shelved s{entry.path(), name.substr(0, 19), 0};
        // Nineteen digits can exceed 64 bits: 9999999999999999999 matches the pattern but makes
        // stoll throw, and the file is passed over.
        try {
            s.score = std::stoll(match[7].str());
        } catch (const std::exception&) {
            continue;
        }
        shelved.push_back(std::move(s));
    }
    return shelved;
}

} // namespace

std::filesystem::path ReplayShelf::Folder() {
    return Files::DataDirectory() / "replays";
}

Result<std::filesystem::path> ReplayShelf::Keep(const Replay& replay, std::time_t when,
                                                const std::filesystem::path& folder) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    const std::string base = std::string(stamp) + "_score-" + std::to_string(replay.score);
    std::filesystem::path path = folder / (base + ".csrp");
    for (int n = 2; std::filesystem::exists(path) && n < 100; ++n) {
        path = folder / (base + "-" + std::to_string(n) + ".csrp");
    }
    if (const Outcome written = replay.Write(path); !written) {
        return written.error();
    }
    Prune(folder);
    return path;
}

void ReplayShelf::Prune(const std::filesystem::path& folder) {
    std::vector<Shelved> shelved = Shelf(folder);
    std::set<std::filesystem::path> keep;
    std::sort(shelved.begin(), shelved.end(), [](const Shelved& a, const Shelved& b) {
        // Equal scores go to the greater path. Names begin with fixed-width date fields, largest
        // unit first, so within one folder that favours the later date.
        return a.score != b.score ? a.score > b.score : a.path > b.path;
    });
    for (size_t i = 0; i < shelved.size() && i < kKeepBest; ++i) {
        keep.insert(shelved[i].path);
    }
    std::sort(shelved.begin(), shelved.end(),
              [](const Shelved& a, const Shelved& b) { return a.path > b.path; });
    // The set merges both rankings, so a file in both counts once. Of 25 files with 4 in both top
    // tens, 16 stay and 9 are removed.
    for (size_t i = 0; i < shelved.size() && i < kKeepLatest; ++i) {
        keep.insert(shelved[i].path);
    }
    for (const Shelved& s : shelved) {
        if (!keep.count(s.path)) {
            // A failed removal is not reported, and the loop goes on to the remaining files.
            std::error_code code;
            std::filesystem::remove(s.path, code);
        }
    }
}

std::vector<ReplayShelf::Entry> ReplayShelf::List(const std::filesystem::path& folder) {
    std::vector<Shelved> shelved = Shelf(folder);
    std::sort(shelved.begin(), shelved.end(),
              [](const Shelved& a, const Shelved& b) { return a.path > b.path; });
    std::vector<Entry> entries;
    for (const Shelved& s : shelved) {
        const auto replay = Replay::Read(s.path);
        if (!replay) {
            continue;
        }
        // "2026-12-25_10-04-59" -> "2026-12-25 10:04"
        std::string date =
            s.stamp.substr(0, 10) + " " + s.stamp.substr(11, 2) + ":" + s.stamp.substr(14, 2);
        entries.push_back({s.path, std::move(date), replay->score, replay->Seconds(),
                           replay->build == BuildId::Get(), replay->run});
    }
    return entries;
}

bool ReplayShelf::Play(const std::filesystem::path& path) {
    std::error_code code;
    // On Linux this link leads to the running executable, so the new process runs the same program
    // whatever the working directory or search path.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    if (code) {
        Log::Warning("Cannot find this program to play the replay: " + code.message());
        return false;
    }
    return Browser::Spawn({self.string(), "--replay", path.string()});
}

} // namespace engine
