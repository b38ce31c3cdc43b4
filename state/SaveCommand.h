#pragma once
// SaveCommand is the launcher's `save` command, for looking into and preparing save files:
//
//   chroma-strike save show FILE    prints the record as one JSON object on one line
//   chroma-strike save write FILE   reads such an object on standard input and writes FILE
//
// The object has the thirteen PlayerData members by name, `playername` null for none. Writing
// refuses an object with a member missing, unknown or outside its type's range, and then writes
// nothing; otherwise the file is written atomically, and an unreadable file in its place is kept
// aside first as a save does. Errors are one line on `err`.

#include "engine/base/Result.h"
#include "state/PlayerData.h"

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class SaveCommand {
public:
    // `args` are the words after "save". Returns the exit status: 0 done, 1 a bad file, bad input
    // or a failed write, 2 a usage error.
    static int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);

    // The record as a JSON object, members in file order.
    static nlohmann::ordered_json ToJson(const PlayerData& record);
    // The record from a JSON object, or an error naming the first bad member.
    static engine::Result<PlayerData> FromJson(const nlohmann::json& object);

    // Standard input longer than this is refused; a record's JSON is a few hundred bytes.
    static constexpr size_t kMaxInput = 1 << 20;
};
