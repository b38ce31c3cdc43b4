#pragma once
// Stored settings: small integers, words and small JSON objects by key (the sound and hint
// switches, for example) that live across restarts in Files::ConfigDirectory()/settings.json. Every
// change is written to disk at once, atomically, so a switch flipped just before a crash is still
// there on the next start.
//
// The file is read on first use. A file that cannot be read or parsed leaves the settings at
// their defaults with a warning in the engine log; it is left in place until the next change,
// which first moves it aside to settings.json.broken (or .broken.2, .broken.3, ...) so nothing
// the player had is lost. An entry whose value is not a 32-bit integer is skipped with a
// warning (as is one that is a list, a real number, a truth value or null), and the file is
// kept aside the same way before it is next written.
//
// Access is process-wide because behaviours read and write settings directly. Tests point
// Files at a temporary folder and call Reload() to simulate a restart.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    // The stored value, or `defaultValue` when the key is absent.
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    // Stores the value and writes the file. Returns false when the file could not be written;
    // the value is still kept in memory and a later change or Save() tries again.
    static bool SetInt(std::string_view key, int32_t value);
    // A setting that is a word (a palette's name, say): the stored word, or `defaultValue`
    // when the key is absent or holds a number.
    static std::string GetText(std::string_view key, std::string_view defaultValue = {});
    // Stores the word (in place of a number of the same key) and writes the file.
    static bool SetText(std::string_view key, std::string_view value);
    // A setting that is a JSON object (a table, such as the controls): the stored object, or
    // nothing when the key is absent or holds a number or a word. What the object holds is the
    // reader's to check.
    static std::optional<nlohmann::json> GetObject(std::string_view key);
    // Stores the object (in place of a number or word of the same key) and writes the file;
    // false for a value that is not an object.
    static bool SetObject(std::string_view key, const nlohmann::json& value);
    static bool HasKey(std::string_view key);
    // Every stored number with its key, in key order.
    static std::map<std::string, int32_t> All();
    // Removes the key (nothing happens when it is absent) and writes the file.
    static bool DeleteKey(std::string_view key);
    // Removes every key and writes an empty file.
    static bool DeleteAll();
    // Writes any change that an earlier write failed to store. True when the file on disk
    // matches the settings in memory (or nothing has changed since it was read).
    static bool Save();

    // Forgets everything in memory and reads the file again from the current configuration
    // folder, as a fresh start of the game would.
    static void Reload();
    // Where the settings live right now.
    static std::filesystem::path FilePath();
};

} // namespace engine
