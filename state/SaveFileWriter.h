#pragma once
// SaveFileWriter lays a PlayerData record out as the bytes of player.fun: the serialization
// header, the library record, PlayerData's class record with its thirteen member names and types,
// the member values (the name as a string record, or a null record for none) and the end record.
// For the same values and library text the bytes are those the .NET serializer writes.

#include "state/PlayerData.h"
#include "state/SaveFileFormat.h"

#include <cstdint>
#include <string_view>
#include <vector>

class SaveFileWriter {
public:
    // The file's bytes for `record`. A name that is not well-formed UTF-8 is written mended (see
    // Utf8Text), so whatever is written reads back as the same text. Throws SaveFileError only for
    // a string too long for the format (2 GiB and over).
    static std::vector<uint8_t> Write(const PlayerData& record,
                                      std::string_view libraryName = SaveFileFormat::kLibraryName);
};
