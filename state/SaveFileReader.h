#pragma once
// SaveFileReader parses the bytes of player.fun back into a PlayerData record. It accepts the
// record sequence that the writer produces, whatever the library record's text: the root class is
// recognised by its name "PlayerData" and each member by its name, in any order, each with the
// type the writer gives it. A root object of another class reads as none.
//
// The bytes are untrusted. Every length and count is checked against what is left before it is
// used, nothing is allocated beyond the input's own size, and every truncated, overlong or
// garbled input throws SaveFileError with the byte offset of the fault.

#include "state/PlayerData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class SaveFileReader {
public:
    // The record held by `bytes`, or none when the root object is of another class; in both cases
    // `rootClass`, when given, receives the root class's name as the file spells it (untrusted
    // text: pass it through Utf8Text::Printable before showing it). Throws SaveFileError.
    static std::optional<PlayerData> Read(std::span<const uint8_t> bytes,
                                          std::string* rootClass = nullptr);

private:
    explicit SaveFileReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::optional<PlayerData> ReadGraph(std::string* rootClass);
    uint8_t RecordType(uint8_t expected, const char* what);
    uint8_t Byte(const char* what);
    int32_t Int32(const char* what);
    int64_t Int64(const char* what);
    std::string_view String(const char* what);
    void Need(size_t count, const char* what) const;
    [[noreturn]] void Fail(size_t offset, const std::string& why) const;

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};
