/*
 * Converts between PlayerData and JSON and runs the two subcommands on top of that. Both
 * conversions walk SaveFileFormat::kMembers, so a member added to that table is printed and
 * demanded without a change here. The helpers report bad input by throwing SaveFileError, which
 * FromJson turns into a Result. Run checks the input completely before it takes the folder's lock,
 * and holds the lock while it writes.
 */
#include "state/SaveCommand.h"

#include "engine/base/FolderLock.h"
#include "engine/base/JsonText.h"
#include "engine/base/PlayerName.h"

#include "state/SaveFileError.h"
#include "state/SaveFileFormat.h"
#include "state/SaveSystem.h"

#include <istream>
#include <limits>
#include <ostream>

namespace {

using Format = SaveFileFormat;

constexpr const char* kUsage = "usage: chroma-strike save show FILE | save write FILE";

// Reads a whole number that must fit Int, the type of the member itself. For an int32 member
// 2147483647 passes and 2147483648 is refused.
template <class Int> Int IntegerMember(const nlohmann::json& value, const std::string& name) {
    constexpr auto lowest = std::numeric_limits<Int>::min();
    constexpr auto highest = std::numeric_limits<Int>::max();
    // nlohmann keeps integers exact: negative ones as int64, others as uint64; anything with a
    // fraction or an exponent is a float and refused.
    bool inRange = false;
    // Asked first because is_number_integer is also true for unsigned values. Read as int64,
    // 9223372036854775808 would wrap to a negative number and pass the range check of an int64
    // member.
    if (value.is_number_unsigned()) {
        inRange = value.get<uint64_t>() <= uint64_t(highest);
    } else if (value.is_number_integer()) {
        auto v = value.get<int64_t>();
        inRange = v >= int64_t(lowest) && v <= int64_t(highest);
    }
    // The value may be of any JSON type here. With dump's default handler, text that is not valid
    // UTF-8 would throw nlohmann's own exception, which FromJson does not catch.
    if (!inRange)
        throw SaveFileError("member '" + name + "' must be a whole number from " +
                            std::to_string(lowest) + " to " + std::to_string(highest) + ", not " +
                            value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Exact for both kinds of integer, since the check has already kept the value within Int.
    return static_cast<Int>(value.get<int64_t>());
}

} // namespace

nlohmann::ordered_json SaveCommand::ToJson(const PlayerData& record) {
    // ordered_json keeps the order of insertion, which is the table's order; plain json would sort
    // the members by name.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& member : Format::kMembers) {
        std::visit(
            [&](auto field) {
                const auto& value = record.*field;
                // A missing name becomes null and an empty one becomes "", so the difference
                // survives the trip through JSON.
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>,
                                             std::optional<std::string>>)
                    object[std::string(member.name)] =
                        value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
                else
                    object[std::string(member.name)] = value;
            },
            member.field);
    }
    return object;
}

namespace {

PlayerData RecordFromJson(const nlohmann::json& object) {
    if (!object.is_object()) throw SaveFileError("the input must be one JSON object");
    // Unknown members are looked for before missing ones, so a misspelt "coin" is reported by that
    // name and not as a missing "coins".
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const auto& member : Format::kMembers)
            known = known || member.name == key;
        if (!known)
            throw SaveFileError(
                "unknown member " +
                nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    PlayerData record;
    for (const auto& member : Format::kMembers) {
        std::string name(member.name);
        auto found = object.find(name);
        if (found == object.end()) throw SaveFileError("member '" + name + "' is missing");
        const nlohmann::json& value = *found;
        std::visit(
            [&](auto field) {
                auto& target = record.*field;
                using Value = std::decay_t<decltype(target)>;
                // The member's C++ type picks the rule: text or null for the name, a whole number
                // within range for the rest.
                if constexpr (std::is_same_v<Value, std::optional<std::string>>) {
                    // The type is settled before get<std::string>(), which throws nlohmann's own
                    // exception on anything but text.
                    if (value.is_null())
                        target.reset();
                    else if (!value.is_string())
                        throw SaveFileError("member '" + name + "' must be text or null");
                    else if (auto problem = engine::PlayerName::Problem(value.get<std::string>()))
                        throw SaveFileError("member '" + name + "': " + *problem);
                    else
                        target = value.get<std::string>();
                } else {
                    target = IntegerMember<Value>(value, name);
                }
            },
            member.field);
    }
    return record;
}

} // namespace

engine::Result<PlayerData> SaveCommand::FromJson(const nlohmann::json& object) {
    try {
        // Only SaveFileError becomes an error result; other exceptions, such as a failed
        // allocation, pass through to the caller.
        return RecordFromJson(object);
    } catch (const SaveFileError& e) {
        return engine::Error{"", "", e.what()};
    }
}

int SaveCommand::Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err) {
    if (args.size() != 2 || (args[0] != "show" && args[0] != "write")) {
        err << kUsage << "\n";
        return 2;
    }
    const std::string& file = args[1];

    if (args[0] == "show") {
        SaveSystem::Examined found = SaveSystem::Examine(file);
        // The record is dereferenced only in the Loaded case; states other than Loaded and Missing
        // print the reason that Examine gave.
        switch (found.state) {
        case SaveSystem::FileState::Loaded:
            out << ToJson(*found.record)
                       .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                << "\n";
            return 0;
        case SaveSystem::FileState::Missing:
            err << "save show: " << file << ": no such file\n";
            return 1;
        default:
            err << "save show: " << file << ": " << found.reason << "\n";
            return 1;
        }
    }

    std::string text;
    // One byte more than the limit is asked for, to tell a full input from one that is too long:
    // 1048576 bytes are accepted, while 1048577 fill the buffer and are refused. A shorter input
    // ends the read early, and gcount gives its real length.
    text.resize(kMaxInput + 1);
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (text.size() > kMaxInput) {
        err << "save write: the input is too long for a save record\n";
        return 1;
    }
    const engine::Result<nlohmann::json> object = engine::JsonText::Parse(text);
    if (!object) {
        err << "save write: the input is not JSON: at " << object.error().place << ": "
            << object.error().reason << "; nothing written\n";
        return 1;
    }
    const auto record = FromJson(*object);
    if (!record) {
        err << "save write: " << record.error().Message() << "; nothing written\n";
        return 1;
    }
    // The folder's owner (a running game) would write its own save over this one.
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    // The path was made absolute first because a bare file name has an empty parent path. The lock
    // is a named local so that it lives until Run returns, past the SaveTo call.
    const engine::FolderLock lock = engine::FolderLock::Take(folder);
    // Only a busy folder stops the write, with an exit status of its own. In the other states
    // SaveTo goes ahead and reports its own failure.
    if (lock.state() == engine::FolderLock::State::Busy) {
        err << "save write: " << lock.reason() << "; close it first; nothing written\n";
        return engine::FolderLock::kInUseExitStatus;
    }
    const engine::Outcome saved = SaveSystem::SaveTo(file, *record);
    if (!saved) {
        err << "save write: " << saved.error().Message() << "\n";
        return 1;
    }
    return 0;
}
