// The code's folders stand in layers: a folder includes only folders below its own, so no two
// folders need each other and the engine knows nothing of the game.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The layer of each folder, from the ground up; folders of one layer do not include each other.
const std::map<std::string, int> kLayers = {
    {"engine", 0}, {"art", 1},  {"state", 2},    {"shipkit", 2},  {"feedback", 3}, {"menus", 4},
    {"ads", 5},    {"shop", 6}, {"services", 6}, {"gameplay", 7}, {"enemies", 8},  {"pickups", 8},
};

// Every quoted include of a folder's sources that names another folder at or above its layer,
// as "file: included path".
std::vector<std::string> UpwardIncludes(const std::string& folder, int layer) {
    static const std::regex kInclude(R"re(^\s*#\s*include\s+"([^"/]+)/([^"]+)")re");
    std::vector<std::string> found;
    const fs::path root(CHROMA_SOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (!std::regex_search(line, match, kInclude) || match[1] == folder) {
                continue;
            }
            const auto target = kLayers.find(match[1]);
            if (target == kLayers.end() || target->second >= layer) {
                found.push_back(fs::relative(entry.path(), root).string() + ": " + match[1].str() +
                                "/" + match[2].str());
            }
        }
    }
    return found;
}

TEST(IncludeLayersTest, EachFolderIncludesOnlyFoldersBelowIt) {
    for (const auto& [folder, layer] : kLayers) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(UpwardIncludes(folder, layer), std::vector<std::string>{});
    }
}

} // namespace
