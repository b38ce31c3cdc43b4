#pragma once
// The built pictures kept on disk, so a launch can read them instead of painting them again.
// The file belongs to one version of the drawing code: it carries a key (hashes of the sources
// that draw the pictures, made by the build), and a file of another key is not used. Nothing in
// it is trusted: the magic, the format version, the key, every size and a checksum over the
// whole file are checked before a picture is taken, and a file that fails any of them is an
// error, never a partial library. Writing is atomic, so a crash leaves the old file or none.
//
// The file: "CHROMAPX", then little-endian u32 format version, u32 key length and the key,
// u32 picture count, then for each picture u32 name length, the name, u32 width, u32 height and
// width * height RGBA words; last a u64 checksum of every byte before it.

#include "engine/base/Result.h"
#include "engine/render/PictureLibrary.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class PictureCache {
public:
    // The game's pictures come to about 6 MB; a cache many times that is not one this game wrote.
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;

    // The key of the drawing code this build was made from: the engine's painting code and
    // every registered group of pictures (see PictureLibrary::Register).
    static std::string CodeKey();
    // $XDG_CACHE_HOME/chroma-strike/pictures.bin
    static std::filesystem::path DefaultPath();

    static std::vector<uint8_t> Encode(const PictureLibrary& library, const std::string& key);
    // The library the bytes hold, or an error saying what is wrong with them.
    static Result<PictureLibrary> Decode(const std::vector<uint8_t>& bytes, const std::string& key);

    static Result<PictureLibrary> Read(const std::filesystem::path& path, const std::string& key);
    static Outcome Write(const std::filesystem::path& path, const PictureLibrary& library,
                         const std::string& key);
};

} // namespace engine
