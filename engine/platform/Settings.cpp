/*
 * Keeps one process-wide store of settings in memory and mirrors it to a JSON file. The public
 * functions reach it through Loaded, which reads the file the first time; getters then look only
 * in memory, while setters and deletes change the maps and go on to Write, which rewrites the
 * whole file. Two flags carry trouble from one call to the next: keepAside makes the next write
 * rename the old file first, and dirty makes later calls retry a write that failed. Nothing here
 * locks, so calls from several threads must not overlap.
 */
#include "engine/platform/Settings.h"

#include "engine/base/ConfigFile.h"
#include "engine/base/Files.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <map>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A key lives in at most one of the three maps, which Write relies on when it merges them into one
// object. The transparent comparator lets find take a string_view without building a string.
struct Store {
    bool loaded = false;
    fs::path path;
    std::map<std::string, int32_t, std::less<>> values;
    std::map<std::string, std::string, std::less<>> texts; // the settings that are words
    std::map<std::string, json, std::less<>> objects;      // ... and those that are objects
    // The file on disk holds something we could not take in; move it aside before writing.
    bool keepAside = false;
    // Memory holds a change that is not on disk yet (a write failed).
    bool dirty = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

// A key or file name quoted for a log line, with control characters and bad bytes escaped.
std::string Quoted(std::string_view text) {
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

void Load(Store& s) {
    // Set before the reading starts, so a missing or broken file is not read again on every
    // access.
    s.loaded = true;
    s.path = Files::ConfigDirectory() / "settings.json";
    s.values.clear();
    s.texts.clear();
    s.objects.clear();
    s.keepAside = false;
    s.dirty = false;

    // Temporary files of writes cut short by a kill are of no use to anyone.
    Files::ClearStaleTemporaries(s.path);
    std::error_code ec;
    bool exists = fs::exists(s.path, ec);
    if (!ec && !exists) return; // first start: every key reads as absent
    // A failed existence check is turned into the same kind of error as a failed read, so both end
    // in the branch below that marks the file to be kept.
    const Result<std::string> text =
        ec ? Result<std::string>(Error{s.path.string(), "", ec.message()})
           : Files::ReadText(s.path, ConfigFile::kMaxBytes);
    if (!text) {
        Log::Warning("Stored settings " + s.path.string() + " cannot be read (" +
                     text.error().reason + "); using defaults until the next change");
        s.keepAside = true;
        return;
    }
    const Result<json> parsed = JsonText::Parse(*text);
    if (!parsed) {
        Log::Warning("Stored settings " + s.path.string() + " are broken (at " +
                     parsed.error().place + ": " + parsed.error().reason +
                     "); using defaults until the next change");
        s.keepAside = true;
        return;
    }
    const json& doc = *parsed;
    if (!doc.is_object()) {
        Log::Warning("Stored settings " + s.path.string() +
                     " do not hold a JSON object; using defaults until the next change");
        s.keepAside = true;
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            s.texts[key] = value.get<std::string>();
            continue;
        }
        if (value.is_object()) {
            s.objects[key] = value;
            continue;
        }
        bool fits = false;
        // The parser holds non-negative numbers as unsigned, and is_number_integer is true for
        // those too, so the unsigned test must come first: a huge value read as int64_t could wrap
        // to a small negative one and pass. 2147483648 does not fit, -2147483648 does, and 1.0
        // counts as a real number and fails both tests.
        if (value.is_number_unsigned())
            fits = value.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
        else if (value.is_number_integer())
            fits = value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                   value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits) {
            Log::Warning("Stored setting " + Quoted(key) + " in " + s.path.string() +
                         " is neither a 32-bit whole number, a word nor an object; ignored");
            // The other entries are still taken in, but the next write would drop this one from
            // the file, hence the copy.
            s.keepAside = true;
            continue;
        }
        s.values[key] = int32_t(value.get<int64_t>());
    }
}

Store& Loaded() {
    Store& s = TheStore();
    if (!s.loaded) Load(s);
    return s;
}

// Renames the file we could not read to the first free settings.json.broken[.N].
bool MoveAside(Store& s) {
    std::error_code ec;
    // If the check itself fails, the file is assumed to be there and the renaming is tried.
    if (!fs::exists(s.path, ec) && !ec) return true; // gone meanwhile: nothing to keep
    for (int n = 1; n <= 1000; ++n) {
        fs::path target = s.path;
        target += n == 1 ? ".broken" : ".broken." + std::to_string(n);
        // A name that is taken, or cannot be checked, is passed over. A rename that fails ends the
        // search at once and leaves its reason in `ec` for the message below.
        if (fs::exists(target, ec) || ec) continue;
        fs::rename(s.path, target, ec);
        if (ec) break;
        Log::Warning("Kept the unreadable stored settings as " + target.string());
        return true;
    }
    Log::Error("Cannot move the unreadable stored settings " + s.path.string() +
               " aside; the change stays in memory only" + (ec ? ": " + ec.message() : ""));
    return false;
}

bool Write(Store& s) {
    // Set first, so each early return below leaves the change marked as unsaved.
    s.dirty = true;
    if (s.keepAside) {
        if (!MoveAside(s)) return false;
        // Cleared as soon as the move is done: if the write then fails, a retry has no old file
        // left to move.
        s.keepAside = false;
    }
    json doc = json::object();
    for (const auto& [key, value] : s.values)
        doc[key] = value;
    for (const auto& [key, value] : s.texts)
        doc[key] = value;
    for (const auto& [key, value] : s.objects)
        doc[key] = value;
    const Outcome written = Files::WriteAtomically(s.path, doc.dump(2) + "\n");
    if (!written) {
        Log::Error("Cannot store the settings: " + written.error().Message());
        return false;
    }
    s.dirty = false;
    return true;
}

bool ValidKey(std::string_view key) {
    // By default dump throws on text that is not UTF-8, which is the whole test. Quoted replaces
    // bad bytes instead, so the warning can still be built. SetText puts its value through this
    // check as well.
    try {
        (void)json(std::string(key)).dump();
        return true;
    } catch (const json::exception&) {
        Log::Warning("Stored setting key " + Quoted(key) + " is not valid UTF-8; not stored");
        return false;
    }
}

// Stores the value in `kind`, one of the store's maps, in place of whatever the key held in the
// others, and writes the file; a value already stored as it is writes nothing.
template <class Map, class Value>
bool Put(Store& s, Map& kind, std::string_view key, const Value& value) {
    auto it = kind.find(key);
    // While an earlier write is outstanding, even an unchanged value goes on to Write, which gives
    // the lost change another try.
    if (it != kind.end() && it->second == value && !s.dirty) return true;
    const std::string name(key);
    // The key is erased from `kind` too, because emplace leaves an existing entry as it is. A word
    // set on a key that held 3 removes the 3 and adds the word.
    s.values.erase(name);
    s.texts.erase(name);
    s.objects.erase(name);
    kind.emplace(name, value);
    return Write(s);
}

} // namespace

std::map<std::string, int32_t> Settings::All() {
    const Store& s = Loaded();
    // The store's map has another comparator and so another type, which is why the entries are
    // copied as a range.
    return {s.values.begin(), s.values.end()};
}

int32_t Settings::GetInt(std::string_view key, int32_t defaultValue) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    return it == s.values.end() ? defaultValue : it->second;
}

bool Settings::SetInt(std::string_view key, int32_t value) {
    if (!ValidKey(key)) return false;
    Store& s = Loaded();
    return Put(s, s.values, key, value);
}

std::string Settings::GetText(std::string_view key, std::string_view defaultValue) {
    Store& s = Loaded();
    auto it = s.texts.find(key);
    // The result is a copy, so it stays valid when the entry is later changed or deleted.
    return std::string(it == s.texts.end() ? defaultValue : std::string_view(it->second));
}

bool Settings::SetText(std::string_view key, std::string_view value) {
    if (!ValidKey(key) || !ValidKey(value)) return false;
    Store& s = Loaded();
    return Put(s, s.texts, key, value);
}

std::optional<json> Settings::GetObject(std::string_view key) {
    Store& s = Loaded();
    auto it = s.objects.find(key);
    if (it == s.objects.end()) return std::nullopt;
    return it->second;
}

bool Settings::SetObject(std::string_view key, const json& value) {
    if (!value.is_object() || !ValidKey(key)) return false;
    // Dumping the whole value checks nested strings and keys as well. Once in the store, a bad one
    // would make every later Write throw.
    try {
        (void)value.dump(); // strings that are not UTF-8 cannot be written
    } catch (const json::exception&) {
        Log::Warning("Stored setting " + Quoted(key) +
                     " holds text that is not valid UTF-8; "
                     "not stored");
        return false;
    }
    Store& s = Loaded();
    return Put(s, s.objects, key, value);
}

bool Settings::HasKey(std::string_view key) {
    Store& s = Loaded();
    return s.values.find(key) != s.values.end() || s.texts.find(key) != s.texts.end() ||
           s.objects.find(key) != s.objects.end();
}

bool Settings::DeleteKey(std::string_view key) {
    Store& s = Loaded();
    const size_t erased = s.values.erase(std::string(key)) + s.texts.erase(std::string(key)) +
                          s.objects.erase(std::string(key));
    // An absent key is a success with nothing to write, unless an earlier change still waits for
    // the disk.
    if (erased == 0) return !s.dirty || Write(s);
    return Write(s);
}

bool Settings::DeleteAll() {
    Store& s = Loaded();
    s.values.clear();
    s.texts.clear();
    s.objects.clear();
    // Writes even when the maps were already empty; a file marked to be kept is moved aside first.
    return Write(s);
}

bool Settings::Save() {
    Store& s = Loaded();
    // After a failed read with no change since, nothing is dirty, so this returns true and leaves
    // the file alone.
    return !s.dirty || Write(s);
}

void Settings::Reload() {
    // Loading resets both flags, so a change that never reached the disk is lost here.
    TheStore().loaded = false;
    Loaded();
}

fs::path Settings::FilePath() {
    // The path is fixed when the file is loaded; a new configuration folder shows only after
    // Reload.
    return Loaded().path;
}

} // namespace engine
