/*
 * Reads the advertising settings from JSON into an AdConfig, or returns an Error with the source
 * name, the key path and the reason. Load checks the path and fetches the text, Parse checks the
 * top level, and ReadPlacement and ReadSeconds check the values beneath it. These helpers report a
 * fault by throwing ConfigError, which Parse catches and turns into the Error. Checking is strict:
 * an unknown key or a missing required one rejects the whole document, and the first fault found
 * ends the reading.
 */
#include "engine/ads/AdConfig.h"

#include "engine/base/ConfigFile.h"
#include "engine/base/Files.h"
#include "engine/base/JsonText.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>
#include <system_error>

namespace engine {

using nlohmann::json;

namespace {

// A fault in the file: where in it (a key path, empty for the whole file) and what is wrong.
struct ConfigError : std::runtime_error {
    ConfigError(std::string where, const std::string& what)
        : std::runtime_error(what), place(std::move(where)) {}
    std::string place;
};

double ReadSeconds(const json& value, const std::string& where, bool aboveZero) {
    // The type test comes first, since get<double>() on a text would throw the JSON library's own
    // exception, which Parse does not catch as a ConfigError. aboveZero decides whether 0 passes:
    // it does for skipAfter but not for length.
    if (!value.is_number() || !std::isfinite(value.get<double>()) ||
        (aboveZero ? value.get<double>() <= 0 : value.get<double>() < 0))
        throw ConfigError(where, std::string("must be a number of seconds") +
                                     (aboveZero ? " above 0" : ", 0 or more"));
    return value.get<double>();
}

AdPlacementConfig ReadPlacement(const json& node, const std::string& where) {
    if (!node.is_object()) throw ConfigError(where, "must be an object");
    AdPlacementConfig placement;
    // The kind is required, so it is looked up before the loop, which then passes over it. The
    // other keys are optional and keep their AdPlacementConfig defaults when absent.
    const auto kind = node.find("kind");
    if (kind == node.end())
        throw ConfigError(where + ".kind", "is missing (\"video\" or \"banner\")");
    if (*kind == "video")
        placement.kind = AdPlacementConfig::Kind::Video;
    else if (*kind == "banner")
        placement.kind = AdPlacementConfig::Kind::Banner;
    else
        throw ConfigError(where + ".kind", "must be \"video\" or \"banner\"");
    for (const auto& [key, value] : node.items()) {
        const std::string at = where + "." + key;
        if (key == "kind") {
            continue;
        } else if (key == "skippable") {
            if (!value.is_boolean()) throw ConfigError(at, "must be true or false");
            placement.skippable = value.get<bool>();
        } else if (key == "skipAfter") {
            placement.skipAfter = ReadSeconds(value, at, false);
        } else if (key == "length") {
            placement.length = ReadSeconds(value, at, true);
        } else if (key == "readyAfterInit") {
            placement.readyAfterInit = ReadSeconds(value, at, false);
        } else if (key == "readyAfterShow") {
            placement.readyAfterShow = ReadSeconds(value, at, false);
        } else if (key == "fill") {
            // The negated range test also refuses NaN, for which both comparisons are false.
            if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() <= 1))
                throw ConfigError(at, "must be a number from 0 to 1");
            placement.fill = value.get<double>();
        } else {
            throw ConfigError(at, "is not a known key (kind, skippable, skipAfter, length, "
                                  "readyAfterInit, readyAfterShow, fill)");
        }
    }
    // Checked after the loop, because the two keys may come in either order or be left at their
    // defaults. A skipAfter of 10 with a length of 5 is refused; equal values pass.
    if (placement.skipAfter > placement.length)
        throw ConfigError(where + ".skipAfter", "must not be longer than the length");
    return placement;
}

} // namespace

std::filesystem::path AdConfig::DefaultPath() {
    return Files::GameDataDirectory() / "config" / "ads.json";
}

Result<AdConfig> AdConfig::Parse(const std::string& text, const std::string& name) {
    try {
        const Result<json> parsed = JsonText::Parse(text);
        if (!parsed)
            throw ConfigError(parsed.error().place, "is not valid JSON: " + parsed.error().reason);
        const json& document = *parsed;
        if (!document.is_object()) throw ConfigError("", "must hold a JSON object");
        AdConfig config;
        // Tells a missing placements key from an empty object, which is accepted.
        bool placementsSeen = false;
        for (const auto& [key, value] : document.items()) {
            if (key == "gameId") {
                if (!value.is_string() || value.get<std::string>().empty())
                    throw ConfigError("gameId", "must be a text that is not empty");
                config.gameId = value.get<std::string>();
            } else if (key == "placements") {
                if (!value.is_object())
                    throw ConfigError("placements", "must be an object of placement names");
                for (const auto& [placement, node] : value.items())
                    config.placements[placement] = ReadPlacement(node, "placements." + placement);
                placementsSeen = true;
            } else {
                throw ConfigError(key, "is not a known key (gameId, placements)");
            }
        }
        // Empty here means the key was absent, as an empty text was already refused in the loop.
        if (config.gameId.empty()) throw ConfigError("gameId", "is missing");
        if (!placementsSeen) throw ConfigError("placements", "is missing");
        return config;
    } catch (const ConfigError& e) {
        return Error{name, e.place, e.what()};
    }
}

Result<AdConfig> AdConfig::Load(const std::filesystem::path& path) {
    // With an error code, a failed folder check returns false instead of throwing, and control
    // goes on to the read.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return Error{path.string(), "", "is a folder, not a file"};
    }
    const auto text = ConfigFile::Text(path);
    if (!text) {
        return Error{path.string(), "", "cannot be read (" + text.error().reason + ")"};
    }
    return Parse(*text, path.string());
}

// A failed load gives an empty text and drops the reason; a loaded id is never empty, so callers
// can tell the two apart.
std::string AdConfig::ConfiguredGameId() {
    // Asked at every scene start; the file itself is read once per process.
    const auto config = Load(DefaultPath());
    return config ? config->gameId : std::string();
}

} // namespace engine
