#pragma once
// Files on disk: the data and configuration folders, whole-file reads, and atomic writes
// (a temporary file in the same folder, flushed, then renamed over the target) so a crash or a
// full disk never leaves a half-written file behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Files {
public:
    // The persistent data folder ($XDG_DATA_HOME/chroma-strike) unless replaced.
    static std::filesystem::path DataDirectory();
    // The configuration folder ($XDG_CONFIG_HOME/chroma-strike) unless replaced.
    static std::filesystem::path ConfigDirectory();
    // The game's read-only data (scenes/, config/), found next to the executable.
    static std::filesystem::path GameDataDirectory();
    static void SetDataDirectory(std::filesystem::path dir);
    static void SetConfigDirectory(std::filesystem::path dir);
    static void SetGameDataDirectory(std::filesystem::path dir);

    // The whole file, or nothing when it cannot be read.
    static std::optional<std::vector<uint8_t>> Read(const std::filesystem::path& path);
    static std::optional<std::string> ReadText(const std::filesystem::path& path);

    // Writes the bytes atomically, creating the folder if needed. On failure returns false,
    // fills `error` and leaves any previous file untouched.
    static bool WriteAtomically(const std::filesystem::path& path, const void* data, size_t size,
                                std::string* error = nullptr);
    static bool WriteAtomically(const std::filesystem::path& path, const std::string& text,
                                std::string* error = nullptr);
    static bool WriteAtomically(const std::filesystem::path& path,
                                const std::vector<uint8_t>& bytes, std::string* error = nullptr);
};

} // namespace engine
