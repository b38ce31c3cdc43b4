#pragma once
// ConfigFile: the game's own configuration files (config/ads.json, games.json, links.json) are
// read through here: once per process, however often the game asks (an advert's game id is
// wanted at every scene start), and never past a size no such file comes near, so a huge or
// endless file in one's place is refused unread instead of filling memory.

#include "engine/base/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class ConfigFile {
public:
    // The largest configuration file read (the shipped ones are a few kilobytes); the stored
    // settings keep the same bound.
    static constexpr uint64_t kMaxBytes = 1 << 20;

    // The file's text, or an error naming it; the first answer for a path is the answer for the
    // rest of the process.
    static Result<std::string> Text(const std::filesystem::path& path);

    // Drops what was read, so the next ask reads the files again (tests that rewrite them).
    static void Forget();
};

} // namespace engine
