#include "state/SaveSystem.h"

#include "engine/base/BackgroundWriter.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/PlayerName.h"
#include "state/SaveFileError.h"
#include "state/SaveFileReader.h"
#include "state/SaveFileWriter.h"
#include "state/Utf8Text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

fs::path SaveSystem::SavePath() {
    return engine::Files::DataDirectory() / "player.fun";
}

namespace {

bool background = false;

// The save file while saves are kept in memory; none before the first save.
bool inMemory = false;
std::optional<std::vector<uint8_t>>& MemoryFile() {
    static std::optional<std::vector<uint8_t>> file;
    return file;
}

// What reading `bytes` as a save file gives, as Examine does for a file that holds them.
SaveSystem::Examined ExamineBytes(const std::vector<uint8_t>& bytes) {
    SaveSystem::Examined result;
    try {
        std::string rootClass;
        result.record = SaveFileReader::Read(bytes, &rootClass);
        if (result.record) {
            result.state = SaveSystem::FileState::Loaded;
        } else {
            result.state = SaveSystem::FileState::OtherClass;
            result.reason = "the file holds a record of class '" + Utf8Text::Printable(rootClass) +
                            "', not PlayerData";
        }
    } catch (const SaveFileError& e) {
        result.state = SaveSystem::FileState::Unreadable;
        result.reason = e.what();
    }
    return result;
}

// Made on the first save in the background; at exit it finishes its writes before it goes.
engine::BackgroundWriter& Writer() {
    static engine::BackgroundWriter writer;
    return writer;
}

// The bytes of the record as the file at `path` holds them, with the name fitted to the game's
// rule (however it was set).
engine::Result<std::vector<uint8_t>> FileBytes(const fs::path& path, const PlayerData& given) {
    PlayerData record = given;
    if (record.playername) record.playername = engine::PlayerName::Fitted(*record.playername);
    try {
        return SaveFileWriter::Write(record);
    } catch (const SaveFileError& e) {
        return engine::Error{path.string(), "", std::string("cannot save: ") + e.what()};
    }
}

// The file's bytes, and an unreadable file in the path's place kept aside.
engine::Result<std::vector<uint8_t>> Prepare(const fs::path& path, const PlayerData& record) {
    auto bytes = FileBytes(path, record);
    if (!bytes) return bytes;
    SaveSystem::Examined old = SaveSystem::Examine(path);
    if (old.state == SaveSystem::FileState::Unreadable ||
        old.state == SaveSystem::FileState::OtherClass) {
        const auto aside = SaveSystem::KeepAside(path, old.reason);
        if (!aside) return aside.error();
    }
    return bytes;
}

engine::Error SaveFailure(const engine::Error& write) {
    return engine::Error{write.file, "", "cannot save: " + write.reason};
}

} // namespace

engine::Outcome SaveSystem::SavePlayer(const PlayerData& record) {
    if (inMemory) {
        // What is kept is only ever what was written here, so there is nothing to keep aside.
        auto bytes = FileBytes(SavePath(), record);
        if (!bytes) return bytes.error();
        MemoryFile() = std::move(*bytes);
        return engine::Done{};
    }
    if (!background) return SaveTo(SavePath(), record);
    const fs::path path = SavePath();
    auto bytes = Prepare(path, record);
    if (!bytes) return bytes.error();
    const engine::Outcome earlier = Writer().TakeFailure();
    Writer().Put(path, std::move(*bytes));
    if (!earlier) return SaveFailure(earlier.error());
    return engine::Done{};
}

void SaveSystem::WriteInBackground(bool on) {
    if (!on) FinishWrites();
    background = on;
}

void SaveSystem::KeepInMemory(bool on) {
    FinishWrites();
    inMemory = on;
    MemoryFile().reset();
}

void SaveSystem::FinishWrites() {
    if (const engine::Outcome written = Writer().Finish(); !written)
        engine::Log::Warning("The game could not be saved: " +
                             SaveFailure(written.error()).Message());
}

engine::Result<std::optional<PlayerData>> SaveSystem::LoadPlayer() {
    FinishWrites();
    Examined found;
    if (inMemory) {
        if (MemoryFile()) found = ExamineBytes(*MemoryFile());
    } else {
        // Temporary files of saves cut short by a kill are of no use to anyone.
        engine::Files::ClearStaleTemporaries(SavePath());
        found = Examine(SavePath());
    }
    if (found.state == FileState::Unreadable)
        return engine::Error{SavePath().string(), "", "cannot load: " + found.reason};
    // A file of an older game or another tool may hold any name: the game keeps it by its rule.
    if (found.record && found.record->playername)
        found.record->playername = engine::PlayerName::Fitted(*found.record->playername);
    return std::move(found.record);
}

engine::Outcome SaveSystem::SaveTo(const fs::path& path, const PlayerData& record) {
    FinishWrites();
    auto bytes = Prepare(path, record);
    if (!bytes) return bytes.error();
    const engine::Outcome written = engine::Files::WriteAtomically(path, *bytes);
    if (!written) return SaveFailure(written.error());
    return engine::Done{};
}

SaveSystem::Examined SaveSystem::Examine(const fs::path& path) {
    Examined result;
    auto unreadable = [&](std::string why) {
        result.state = FileState::Unreadable;
        result.reason = std::move(why);
        return result;
    };
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return result;
    if (ec) return unreadable("cannot look at the file: " + ec.message());
    if (status.type() != fs::file_type::regular) return unreadable("not a regular file");

    // Read at most one byte past the limit, so a file that grows meanwhile is still refused.
    std::ifstream in(path, std::ios::binary);
    if (!in) return unreadable(std::string("cannot open the file: ") + std::strerror(errno));
    std::vector<uint8_t> bytes;
    char chunk[4096];
    while (bytes.size() <= kMaxFileSize) {
        in.read(chunk, sizeof chunk);
        if (in.gcount() <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    }
    if (in.bad()) return unreadable("cannot read the file");
    if (bytes.size() > kMaxFileSize) return unreadable("the file is far too large for a save file");

    return ExamineBytes(bytes);
}

engine::Result<fs::path> SaveSystem::KeepAside(const fs::path& path, const std::string& reason) {
    const engine::Result<fs::path> aside = engine::Files::MoveAside(path);
    if (!aside) {
        const std::string& why = aside.error().reason;
        engine::Log::Error("cannot keep the unreadable save file " + path.string() +
                           " aside: " + why);
        return engine::Error{path.string(), "", "cannot keep the unreadable file aside: " + why};
    }
    engine::Log::Warning("save file " + path.string() + " could not be loaded (" + reason +
                         "); kept it aside as " + aside->string());
    return *aside;
}
