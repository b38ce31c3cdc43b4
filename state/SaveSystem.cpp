#include "state/SaveSystem.h"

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

engine::Outcome SaveSystem::SavePlayer(const PlayerData& record) {
    return SaveTo(SavePath(), record);
}

engine::Result<std::optional<PlayerData>> SaveSystem::LoadPlayer() {
    // Temporary files of saves cut short by a kill are of no use to anyone.
    engine::Files::ClearStaleTemporaries(SavePath());
    Examined found = Examine(SavePath());
    if (found.state == FileState::Unreadable)
        return engine::Error{SavePath().string(), "", "cannot load: " + found.reason};
    // A file of an older game or another tool may hold any name: the game keeps it by its rule.
    if (found.record && found.record->playername)
        found.record->playername = engine::PlayerName::Fitted(*found.record->playername);
    return std::move(found.record);
}

engine::Outcome SaveSystem::SaveTo(const fs::path& path, const PlayerData& given) {
    // Never a name the game would not take back: however it was set, it is fitted to the rule.
    PlayerData record = given;
    if (record.playername) record.playername = engine::PlayerName::Fitted(*record.playername);
    std::vector<uint8_t> bytes;
    try {
        bytes = SaveFileWriter::Write(record);
    } catch (const SaveFileError& e) {
        return engine::Error{path.string(), "", std::string("cannot save: ") + e.what()};
    }
    Examined old = Examine(path);
    if (old.state == FileState::Unreadable || old.state == FileState::OtherClass) {
        const auto aside = KeepAside(path, old.reason);
        if (!aside) return aside.error();
    }
    const engine::Outcome written = engine::Files::WriteAtomically(path, bytes);
    if (!written) return engine::Error{path.string(), "", "cannot save: " + written.error().reason};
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

    try {
        std::string rootClass;
        result.record = SaveFileReader::Read(bytes, &rootClass);
        if (result.record) {
            result.state = FileState::Loaded;
        } else {
            result.state = FileState::OtherClass;
            result.reason = "the file holds a record of class '" + Utf8Text::Printable(rootClass) +
                            "', not PlayerData";
        }
    } catch (const SaveFileError& e) {
        return unreadable(e.what());
    }
    return result;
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
