#pragma once
// SaveSystem writes and reads the save file player.fun in the data directory, which carries the
// game state registry across restarts. A save goes through a temporary file that replaces the old
// one only once it is whole, so a crash or a full disk mid-save leaves the previous file intact.
//
// A save never destroys a file it could not read: when the file in place does not load as a
// PlayerData record (damaged, or a record of another class), the save first renames it to
// player.fun.unreadable-<UTC time> beside it and logs a line. The damaged file is then gone from
// its place, so it is kept aside once, however often the game saves afterwards.

#include "engine/base/Result.h"
#include "state/PlayerData.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class SaveSystem {
public:
    // What a file on disk holds, without throwing; the registry decides from this.
    enum class FileState {
        Missing,    // no file there
        Loaded,     // a PlayerData record, in `record`
        OtherClass, // a well-formed graph whose root is of another class
        Unreadable, // cannot be read or does not parse; `reason` says why
    };
    struct Examined {
        FileState state = FileState::Missing;
        std::optional<PlayerData> record;
        std::string reason; // one line, for OtherClass and Unreadable
    };

    // No save file is anywhere near this size; a larger file is refused unread.
    static constexpr uintmax_t kMaxFileSize = 1 << 20;

    // The data directory followed by "player.fun".
    static std::filesystem::path SavePath();

    // Writes the save file from `player`'s mirror fields (the registry behaviour).
    template <PlayerMirrors T> static engine::Outcome SavePlayer(const T& player) {
        return SavePlayer(PlayerData(player));
    }
    // Writes the save file from `record`. An error when the write fails (the old file is then as
    // it was) or when an unreadable file in place cannot be kept aside. While saves are written
    // in the background, the record is made and an unreadable file kept aside here, and the
    // write itself is left to the writer thread: the error is then that of an earlier write that
    // failed since the last report.
    static engine::Outcome SavePlayer(const PlayerData& record);

    // Turns the background writer on or off for SavePlayer (the game's launcher turns it on, so
    // a save never holds a frame up waiting for the disk). Only the newest record waiting to be
    // written is kept. Turning it off waits for the writes under way, as does every read and
    // every other write of a save file here, so what was saved last is what is read back.
    static void WriteInBackground(bool on);
    // Waits until every save handed to the writer is on disk; a write that failed is logged.
    static void FinishWrites();
    // While on, SavePlayer and LoadPlayer keep the save file's bytes in memory instead of in
    // the data directory: for a run played only to be checked (a replay's verification), whose
    // folder is thrown away, the same bytes are written and read back without the file system.
    // Turning it on or off starts from no save file.
    static void KeepInMemory(bool on);

    // The stored record; none when there is no file or it holds another class. An error naming
    // the file and the fault when a file is there but cannot be read or parsed.
    static engine::Result<std::optional<PlayerData>> LoadPlayer();

    // The same two operations on any path (the save command uses them). Examine reads what is
    // on disk now, without waiting for the writer.
    static engine::Outcome SaveTo(const std::filesystem::path& path, const PlayerData& record);
    static Examined Examine(const std::filesystem::path& path);

    // Renames the file at `path` to <path>.unreadable-<UTC time> (with -2, -3, ... when that name
    // is taken) and logs why. Returns the new path, or an error when the rename fails.
    static engine::Result<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                                           const std::string& reason);
};
