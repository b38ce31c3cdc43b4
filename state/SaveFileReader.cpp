/*
 * Parses the bytes of a save file into a PlayerData in one forward pass. ReadGraph follows the
 * order of the records, and the small readers below it take the next value at the cursor at_,
 * checking that enough bytes are left before they move it. A violation ends in Fail, which throws,
 * so the code after a check can rely on it. There are three outcomes: a record, nullopt for a root
 * object of another class, or a SaveFileError that names the byte.
 */
#include "state/SaveFileReader.h"

#include "state/SaveFileError.h"
#include "state/SaveFileFormat.h"
#include "state/Utf8Text.h"

#include <array>
#include <vector>

namespace {

using Format = SaveFileFormat;

// The text comes from the file, so it goes through Printable before it enters a message.
std::string Quoted(std::string_view text) {
    return "'" + Utf8Text::Printable(text) + "'";
}

// The index of the PlayerData member called `name`, or -1.
int MemberIndex(std::string_view name) {
    for (size_t i = 0; i < Format::kMembers.size(); ++i)
        if (Format::kMembers[i].name == name) return int(i);
    return -1;
}

} // namespace

std::optional<PlayerData> SaveFileReader::Read(std::span<const uint8_t> bytes,
                                               std::string* rootClass) {
    SaveFileReader reader(bytes);
    return reader.ReadGraph(rootClass);
}

std::optional<PlayerData> SaveFileReader::ReadGraph(std::string* rootClass) {
    // Must come first: the header byte below is read directly, without the length check that Byte
    // makes.
    if (bytes_.empty()) Fail(0, "the file is empty");

    // Serialization header.
    if (bytes_[0] != Format::SerializedStreamHeader)
        Fail(0, "not a save file: it does not start with a serialization header");
    at_ = 1;
    // Any root id is accepted. It only has to match the class record's object id and differ from
    // the name's id.
    int32_t rootId = Int32("the root id");
    Int32("the header id"); // .NET writes -1; readers ignore it
    size_t versionAt = at_;
    int32_t major = Int32("the major version");
    int32_t minor = Int32("the minor version");
    if (major != Format::kMajorVersion || minor != Format::kMinorVersion)
        Fail(versionAt,
             "unknown format version " + std::to_string(major) + "." + std::to_string(minor));

    // Library record; its text names the code that wrote the file and is not used.
    RecordType(Format::BinaryLibrary, "a library record");
    int32_t libraryId = Int32("the library id");
    String("the library name");

    // The root object's class record.
    RecordType(Format::ClassWithMembersAndTypes, "a class record");
    // Multi-byte fields have their start remembered before the read, so that an error names where
    // the field begins and not the byte after it.
    size_t objectAt = at_;
    int32_t objectId = Int32("the object id");
    if (objectId != rootId)
        Fail(objectAt, "the class record is object " + std::to_string(objectId) +
                           " but the header names object " + std::to_string(rootId) +
                           " as the root");
    std::string_view className = String("the class name");
    size_t countAt = at_;
    int32_t memberCount = Int32("the member count");
    // Each member takes at least a one-byte name length and a type byte, so a count beyond half
    // of what is left cannot be real; checking it first keeps a hostile count from allocating.
    if (memberCount < 0 || size_t(memberCount) > (bytes_.size() - at_) / 2)
        Fail(countAt, "impossible member count " + std::to_string(memberCount));
    // The class record lists all names, then all type bytes, then all additional information,
    // hence three loops over arrays that share one index. As for the count check above, with 25
    // bytes left the limit is 12, so a count of 13 is refused.
    std::vector<std::string_view> names(static_cast<size_t>(memberCount));
    for (auto& name : names)
        name = String("a member name");
    std::vector<uint8_t> binaryTypes(static_cast<size_t>(memberCount));
    for (auto& type : binaryTypes) {
        type = Byte("a member type");
        if (type > Format::kLastBinaryType)
            Fail(at_ - 1, "unknown member type " + std::to_string(type));
    }
    // The additional information each member's type carries: a primitive type for a primitive
    // or primitive array, a class name (and library id) for a class, nothing for the rest.
    std::vector<uint8_t> primitiveTypes(static_cast<size_t>(memberCount), 0);
    // Every kind has to consume exactly its own extra bytes, or all later reads would start at the
    // wrong place. Class names and library ids are read only to move past them.
    for (size_t i = 0; i < names.size(); ++i) {
        switch (binaryTypes[i]) {
        case Format::Primitive:
        case Format::PrimitiveArray:
            primitiveTypes[i] = Byte("a primitive type");
            if (!Format::IsPrimitiveType(primitiveTypes[i]))
                Fail(at_ - 1, "unknown primitive type " + std::to_string(primitiveTypes[i]));
            break;
        case Format::SystemClass:
            String("a class name");
            break;
        case Format::Class:
            String("a class name");
            Int32("a library id");
            break;
        default:
            break;
        }
    }
    size_t classLibraryAt = at_;
    // This id closes the class record, after the information on the members, and has to be the one
    // declared by the library record above.
    if (Int32("the class's library id") != libraryId)
        Fail(classLibraryAt, "the class record names a library the file does not declare");

    // Set before the class is judged, so the caller learns the name even when the result is
    // nullopt. In that case the rest of the file is neither read nor checked.
    if (rootClass) *rootClass = std::string(className);
    if (className != Format::kClassName) return std::nullopt;

    // PlayerData: every member exactly once, by name, with the type the writer gives it.
    std::vector<int> fileOrder(names.size());
    // `seen` catches a repeated member at once and a missing one after the loop. With unknown
    // names refused as well, the file must list exactly the members of the table, in any order.
    std::array<bool, Format::kMembers.size()> seen{};
    for (size_t i = 0; i < names.size(); ++i) {
        int index = MemberIndex(names[i]);
        if (index < 0) Fail(countAt, "PlayerData has an unknown member " + Quoted(names[i]));
        if (seen[size_t(index)])
            Fail(countAt, "PlayerData names member " + Quoted(names[i]) + " twice");
        seen[size_t(index)] = true;
        // Values follow in the order in which the file declares its members, not in table order.
        // If gems is listed before coins, fileOrder starts with 1, 0 and the first value goes to
        // gems.
        fileOrder[i] = index;
        const auto& field = Format::kMembers[size_t(index)].field;
        // The declared type also fixes how many bytes the value takes: reading a 64-bit value as
        // an int32 would leave four bytes behind and shift every value after it.
        bool typeOk =
            std::holds_alternative<int32_t PlayerData::*>(field)
                ? binaryTypes[i] == Format::Primitive && primitiveTypes[i] == Format::Int32
            : std::holds_alternative<int64_t PlayerData::*>(field)
                ? binaryTypes[i] == Format::Primitive && primitiveTypes[i] == Format::Int64
                : binaryTypes[i] == Format::String;
        if (!typeOk) Fail(countAt, "PlayerData member " + Quoted(names[i]) + " has the wrong type");
    }
    for (size_t i = 0; i < seen.size(); ++i)
        if (!seen[i]) Fail(countAt, "PlayerData lacks member " + Quoted(Format::kMembers[i].name));

    PlayerData record;
    for (int index : fileOrder) {
        std::visit(
            [&](auto field) {
                // Numbers stand in the file as bare bytes, while the name is a record of its own
                // with a leading type byte.
                auto& value = record.*field;
                using Value = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, int32_t>) {
                    value = Int32("a member value");
                } else if constexpr (std::is_same_v<Value, int64_t>) {
                    value = Int64("a member value");
                } else {
                    size_t recordAt = at_;
                    uint8_t type = Byte("the name record");
                    if (type == Format::ObjectNull) {
                        value.reset();
                    } else if (type == Format::BinaryObjectString) {
                        size_t idAt = at_;
                        int32_t id = Int32("the name's object id");
                        // Any positive id will do, not just the writer's kNameObjectId, but the
                        // root object's id is already taken.
                        if (id <= 0 || id == rootId)
                            Fail(idAt, "the name has an invalid object id " + std::to_string(id));
                        value = Utf8Text::Repaired(String("the name"));
                    } else {
                        Fail(recordAt, "record type " + std::to_string(type) +
                                           " where the name's string or null record belongs");
                    }
                }
            },
            Format::kMembers[size_t(index)].field);
    }

    // The record is returned only if the file ends right after this byte, so a file with something
    // appended is refused.
    RecordType(Format::MessageEnd, "the end record");
    if (at_ != bytes_.size())
        Fail(at_, std::to_string(bytes_.size() - at_) + " stray bytes after the end record");
    return record;
}

uint8_t SaveFileReader::RecordType(uint8_t expected, const char* what) {
    uint8_t type = Byte(what);
    // Byte has already moved past the type, so the offset steps back by one.
    if (type != expected)
        Fail(at_ - 1, "record type " + std::to_string(type) + " where " + what + " (type " +
                          std::to_string(expected) + ") belongs");
    return type;
}

uint8_t SaveFileReader::Byte(const char* what) {
    // The check comes before the cursor moves; at_ therefore never passes the end of the bytes.
    Need(1, what);
    return bytes_[at_++];
}

int32_t SaveFileReader::Int32(const char* what) {
    Need(4, what);
    // Built byte by byte, so the result does not depend on the machine's byte order: 2A 01 00 00
    // gives 42 + 256 = 298. The bits are gathered unsigned and turned signed at the end, so FF FF
    // FF FF gives -1.
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i)
        bits |= uint32_t(bytes_[at_ + i]) << (8 * i);
    at_ += 4;
    return static_cast<int32_t>(bits);
}

int64_t SaveFileReader::Int64(const char* what) {
    Need(8, what);
    uint64_t bits = 0;
    // Each byte is widened before the shift, because shifts of up to 56 bits do not fit an int.
    for (size_t i = 0; i < 8; ++i)
        bits |= uint64_t(bytes_[at_ + i]) << (8 * i);
    at_ += 8;
    return static_cast<int64_t>(bits);
}

std::string_view SaveFileReader::String(const char* what) {
    size_t start = at_;
    // Seven bits a byte, low bits first, at most five bytes; the fifth may only hold the top
    // bits of a 31-bit length.
    uint32_t length = 0;
    // For example, AC 02 gives 44 + (2 << 7) = 300. The loop needs no condition of its own: a
    // fifth byte with its high bit set is above 0x07 and fails.
    for (int i = 0;; ++i) {
        uint8_t b = Byte(what);
        if (i == 4 && b > 0x07) Fail(start, std::string("bad length of ") + what);
        length |= uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
    }
    // Compared by subtraction, which cannot wrap because at_ is at most the size. A length of 0
    // passes and gives an empty text.
    if (length > bytes_.size() - at_)
        Fail(start, std::string(what) + " claims " + std::to_string(length) +
                        " bytes but the file ends " + std::to_string(bytes_.size() - at_) +
                        " bytes later");
    // The view points into bytes_ and copies nothing, so text that is to be kept, such as the root
    // class name, has to be copied by the user.
    std::string_view text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return text;
}

void SaveFileReader::Need(size_t count, const char* what) const {
    // Having exactly `count` bytes left is enough; the error names the place where the value would
    // have started.
    if (count > bytes_.size() - at_) Fail(at_, std::string("the file ends inside ") + what);
}

void SaveFileReader::Fail(size_t offset, const std::string& why) const {
    // Callers depend on this not returning: after an unknown member, for instance, the index -1
    // would otherwise be used on `seen`.
    throw SaveFileError("byte " + std::to_string(offset) + ": " + why);
}
