#pragma once
// Files on disk: the data and configuration folders, whole-file reads, and atomic writes
// (a temporary file in the same folder, flushed, then renamed over the target) so a crash or a
// full disk never leaves a half-written file behind.

#include "engine/base/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Files {
public:
    // The persistent data folder ($XDG_DATA_HOME/chroma-strike) unless replaced.
    static std::filesystem::path DataDirectory();
    // The configuration folder ($XDG_CONFIG_HOME/chroma-strike) unless replaced.
    static std::filesystem::path ConfigDirectory();
    // The folder of files that can always be made again ($XDG_CACHE_HOME/chroma-strike).
    static std::filesystem::path CacheDirectory();
    // The game's read-only data (scenes/, config/), found next to the executable.
    static std::filesystem::path GameDataDirectory();
    // The game's own loadable modules, found next to the executable as its data is.
    static std::filesystem::path GameModuleDirectory();
    static void SetDataDirectory(std::filesystem::path dir);
    static void SetConfigDirectory(std::filesystem::path dir);
    static void SetGameDataDirectory(std::filesystem::path dir);

    // The whole file, or an error naming it with the reason ("no such file", "a folder, not a
    // file"). Only regular files are read: a folder, a device or a pipe in a file's place is
    // refused without waiting on it.
    // A file larger than `maxBytes` is refused unread ("larger than N bytes").
    static Result<std::vector<uint8_t>> Read(const std::filesystem::path& path,
                                             uint64_t maxBytes = UINT64_MAX);
    static Result<std::string> ReadText(const std::filesystem::path& path,
                                        uint64_t maxBytes = UINT64_MAX);

    // Writes the bytes atomically, creating the folder if needed. A failure is an error naming
    // the file and leaves any previous file untouched.
    static Outcome WriteAtomically(const std::filesystem::path& path, const void* data,
                                   size_t size);
    static Outcome WriteAtomically(const std::filesystem::path& path, const std::string& text);
    static Outcome WriteAtomically(const std::filesystem::path& path,
                                   const std::vector<uint8_t>& bytes);
    // Whether atomic writes also flush the file and its folder to the disk, so they outlive a
    // power cut (the default). A run played into a throwaway folder, such as a replay being
    // checked, turns it off: its writes stay atomic, they only skip the wait for the disk.
    static void SetDurable(bool durable);
    static bool Durable();

    // A new folder of the user's own (mode 0700) for files thrown away afterwards, such as the
    // saves of a replay being played. It is made in memory where the system has a place for it
    // there ($XDG_RUNTIME_DIR, else /dev/shm), so that a run that saves often waits for no disk,
    // and in the temporary folder otherwise. The name starts with `prefix`; an error when no
    // folder can be made. The caller removes it.
    static Result<std::filesystem::path> MakeScratchFolder(const std::string& prefix);

    // Moves a damaged file (or whatever stands in its place) out of the way, to a free name
    // beside it: PATH.unreadable-<UTC time>, then -2, -3 ... up to -100, so an earlier one is
    // never replaced. Returns the new name, or an error naming the file when it stays.
    static Result<std::filesystem::path> MoveAside(const std::filesystem::path& path);

    // Removes the temporary files that atomic writes of `path` left behind when the process
    // was killed mid-write (PATH.tmp-XXXXXX beside it), if they are older than a minute, so a
    // write in progress elsewhere is never cut. Returns how many were removed.
    static int ClearStaleTemporaries(const std::filesystem::path& path);
};

} // namespace engine
