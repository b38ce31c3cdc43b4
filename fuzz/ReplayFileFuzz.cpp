// Feeds arbitrary bytes to the replay reader. The first byte chooses how: 0 hands the rest over
// as a whole file; anything else wraps the rest as a file's body with the right sizes and
// checksum, so the fuzzer reaches the body's reader behind the checks. Any input may be refused
// with an error; a crash, a sanitizer report or a hang is a finding. Whatever is read must be
// written and read back unchanged.

#include "engine/replay/ReplayFile.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Wrap(const uint8_t* body, size_t size) {
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, body, static_cast<uLong>(size), 1);
    packed.resize(packedSize);
    const uint32_t crc =
        static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), body, static_cast<uInt>(size)));
    std::vector<uint8_t> file = {'C', 'S', 'R', 'P', engine::Replay::kVersion, 0};
    for (uint64_t v : {uint64_t{size}, uint64_t{crc}, uint64_t{packed.size()}}) {
        for (int i = 0; i < 4; ++i) {
            file.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::vector<uint8_t> file =
        data[0] == 0 ? std::vector<uint8_t>(data + 1, data + size) : Wrap(data + 1, size - 1);
    const auto replay = engine::Replay::Decode(file, "fuzz");
    if (!replay) {
        if (replay.error().reason.empty()) __builtin_trap();
        return 0;
    }
    const auto again = engine::Replay::Decode(replay->Encode(), "again");
    if (!again || !(*again == *replay)) __builtin_trap();
    return 0;
}
