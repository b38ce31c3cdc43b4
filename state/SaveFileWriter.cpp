/*
 * Turns a PlayerData record into save-file bytes in one forward pass, never going back to patch an
 * earlier byte. Write appends each part through ByteSink, which holds the two encodings in use:
 * fixed-width integers and length-prefixed strings. Member names, types and values all come from
 * loops over the same SaveFileFormat::kMembers table, and that is what keeps their order in step.
 */
#include "state/SaveFileWriter.h"

#include "state/SaveFileError.h"
#include "state/Utf8Text.h"

#include <limits>
#include <type_traits>

namespace {

using Format = SaveFileFormat;

class ByteSink {
public:
    explicit ByteSink(std::vector<uint8_t>& out) : out_(out) {}

    void Byte(uint8_t b) { out_.push_back(b); }

    template <class Int> void Integer(Int value) {
        // The shifts put the lowest byte first whatever the host's byte order. Going through the
        // unsigned type keeps a negative value's bit pattern, so an int32_t of -2 becomes FE FF FF
        // FF.
        auto bits = static_cast<std::make_unsigned_t<Int>>(value);
        for (size_t i = 0; i < sizeof(Int); ++i)
            out_.push_back(uint8_t(bits >> (8 * i)));
    }

    void String(std::string_view text) {
        if (text.size() > size_t(std::numeric_limits<int32_t>::max()))
            throw SaveFileError("cannot write a string of " + std::to_string(text.size()) +
                                " bytes to a save file");
        auto length = static_cast<uint32_t>(text.size());
        // Seven bits go out per byte, lowest group first, with the top bit set while more follow:
        // a length of 300 becomes AC 02, and an empty string is the single byte 00.
        while (length >= 0x80) {
            out_.push_back(uint8_t(length | 0x80));
            length >>= 7;
        }
        out_.push_back(uint8_t(length));
        out_.insert(out_.end(), text.begin(), text.end());
    }

private:
    std::vector<uint8_t>& out_;
};

} // namespace

std::vector<uint8_t> SaveFileWriter::Write(const PlayerData& record, std::string_view libraryName) {
    std::vector<uint8_t> bytes;
    bytes.reserve(300 + libraryName.size() + (record.playername ? record.playername->size() : 0));
    ByteSink out(bytes);

    out.Byte(Format::SerializedStreamHeader);
    out.Integer(Format::kRootId);
    out.Integer(Format::kHeaderId);
    out.Integer(Format::kMajorVersion);
    out.Integer(Format::kMinorVersion);

    out.Byte(Format::BinaryLibrary);
    out.Integer(Format::kLibraryId);
    out.String(libraryName);

    out.Byte(Format::ClassWithMembersAndTypes);
    out.Integer(Format::kRootId);
    out.String(Format::kClassName);
    out.Integer(int32_t(Format::kMembers.size()));
    for (const auto& member : Format::kMembers)
        out.String(member.name);
    for (const auto& member : Format::kMembers) {
        bool text = std::holds_alternative<std::optional<std::string> PlayerData::*>(member.field);
        out.Byte(text ? Format::String : Format::Primitive);
    }
    // Only the integer members add a byte here. A string member is fully described by its tag
    // above, and an extra byte for it would shift everything after.
    for (const auto& member : Format::kMembers) {
        if (std::holds_alternative<int32_t PlayerData::*>(member.field)) out.Byte(Format::Int32);
        if (std::holds_alternative<int64_t PlayerData::*>(member.field)) out.Byte(Format::Int64);
    }
    out.Integer(Format::kLibraryId);

    for (const auto& member : Format::kMembers) {
        std::visit(
            [&](auto field) {
                const auto& value = record.*field;
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>,
                                             std::optional<std::string>>) {
                    if (!value) {
                        out.Byte(Format::ObjectNull);
                    } else {
                        out.Byte(Format::BinaryObjectString);
                        out.Integer(Format::kNameObjectId);
                        // Mending comes before the length is taken, since each U+FFFD needs three
                        // bytes and can make the name longer.
                        out.String(Utf8Text::Repaired(*value));
                    }
                } else {
                    out.Integer(value);
                }
            },
            member.field);
    }

    out.Byte(Format::MessageEnd);
    return bytes;
}
