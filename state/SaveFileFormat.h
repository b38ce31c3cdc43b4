#pragma once
// SaveFileFormat describes player.fun: one PlayerData object graph in the .NET binary
// serialization format (MS-NRBF). It holds the record type codes the file uses, the fixed ids
// and versions that the writer puts in, and PlayerData's member table in file order: the writer
// walks the table to lay the members out, the reader uses it to recognise members by name.
// All integers in the file are little-endian; a string is its byte length as a 7-bit
// variable-length integer (low bits first, high bit set on every byte but the last, at most five
// bytes) followed by that many bytes of UTF-8.

#include "state/PlayerData.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct SaveFileFormat {
    enum RecordType : uint8_t {
        SerializedStreamHeader = 0,
        ClassWithMembersAndTypes = 5,
        BinaryObjectString = 6,
        ObjectNull = 10,
        MessageEnd = 11,
        BinaryLibrary = 12,
    };

    // How a class record declares each member's type; some kinds carry extra information.
    enum BinaryType : uint8_t {
        Primitive = 0,
        String = 1,
        Object = 2,
        SystemClass = 3,
        Class = 4,
        ObjectArray = 5,
        StringArray = 6,
        PrimitiveArray = 7,
    };
    static constexpr uint8_t kLastBinaryType = PrimitiveArray;

    // The primitive types PlayerData uses; the format knows 1 to 18, of which 4 is unused.
    enum PrimitiveType : uint8_t { Int32 = 8, Int64 = 9 };
    static constexpr bool IsPrimitiveType(uint8_t t) { return t >= 1 && t <= 18 && t != 4; }

    static constexpr int32_t kRootId = 1;
    static constexpr int32_t kHeaderId = -1;
    static constexpr int32_t kMajorVersion = 1;
    static constexpr int32_t kMinorVersion = 0;
    static constexpr int32_t kLibraryId = 2;
    static constexpr int32_t kNameObjectId = 3;

    static constexpr std::string_view kClassName = "PlayerData";
    // Our identity text for the library record; readers ignore whatever text a file carries.
    static constexpr std::string_view kLibraryName =
        "ChromaStrike, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    // Where a member's value lives in the record; the alternative also gives its type in the file.
    using Field = std::variant<int32_t PlayerData::*, int64_t PlayerData::*,
                               std::optional<std::string> PlayerData::*>;
    struct Member {
        std::string_view name;
        Field field;
    };

    static constexpr std::array<Member, 13> kMembers = {{
        {"coins", &PlayerData::coins},
        {"gems", &PlayerData::gems},
        {"gamesplayed", &PlayerData::gamesplayed},
        {"lifetimecoinsL", &PlayerData::lifetimecoinsL},
        {"highscoreL", &PlayerData::highscoreL},
        {"redballsL", &PlayerData::redballsL},
        {"bluesquaresL", &PlayerData::bluesquaresL},
        {"greentrianglesL", &PlayerData::greentrianglesL},
        {"yellowrectanglesL", &PlayerData::yellowrectanglesL},
        {"powerups", &PlayerData::powerups},
        {"playername", &PlayerData::playername},
        {"maxlevel", &PlayerData::maxlevel},
        {"totalupgrades", &PlayerData::totalupgrades},
    }};
};
