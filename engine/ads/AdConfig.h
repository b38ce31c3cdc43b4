#pragma once
// The local advertising service's configuration: config/ads.json in the game data folder. It
// names the game's advertising id and every placement the service offers, with how each one
// behaves:
//
//   {"gameId": "...",
//    "placements": {
//      "video":       {"kind": "video", "skippable": true, "skipAfter": 5, "length": 15,
//                      "readyAfterInit": 2, "readyAfterShow": 20, "fill": 1},
//      "DuringLevel": {"kind": "banner", "readyAfterInit": 1}}}
//
// kind is "video" or "banner"; skippable (default false) and skipAfter (seconds before the
// skip button appears, default 0) apply to videos, as does length (seconds, above 0, default
// 15). readyAfterInit and readyAfterShow (seconds, default 0) say how long after initialising
// and after each show the placement is ready again; fill (0 to 1, default 1) is the share of
// asks that find an advert. Any unknown key, wrong type or value out of range rejects the whole
// file with a message naming the file and the place in it, so a half-read file never offers
// half its placements.

#include "engine/base/Result.h"

#include <filesystem>
#include <map>
#include <string>

namespace engine {

struct AdPlacementConfig {
    enum class Kind { Video, Banner };
    Kind kind = Kind::Video;
    bool skippable = false;
    double skipAfter = 0;
    double length = 15;
    double readyAfterInit = 0;
    double readyAfterShow = 0;
    double fill = 1;
};

struct AdConfig {
    std::string gameId;
    std::map<std::string, AdPlacementConfig> placements;

    // config/ads.json under the game data folder.
    static std::filesystem::path DefaultPath();
    // Reads and checks the file; on any fault an error naming the file and the place in it.
    static Result<AdConfig> Load(const std::filesystem::path& path);
    // The same from text already read; `name` is how errors call the file.
    static Result<AdConfig> Parse(const std::string& text, const std::string& name);
    // The advertising id of the default file, or empty when it cannot be read. Quiet: the
    // service that reads the same file reports what is wrong with it.
    static std::string ConfiguredGameId();
};

} // namespace engine
