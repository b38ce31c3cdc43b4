#pragma once
// PNG files through SDL2_image: reads one into an Image and writes an Image as one. Writing
// encodes in memory and hands the bytes to Files::WriteAtomically, so a failed write never
// leaves half a file where the old one was.

#include "engine/base/Result.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class PngFile {
public:
    // The picture in the file, or an error naming the file.
    static Result<Image> Load(const std::filesystem::path& file);
    // The encoded bytes of the picture, or why it cannot be encoded.
    static Result<std::vector<uint8_t>> Encode(const Image& image);
    static Outcome Save(const std::filesystem::path& file, const Image& image);
};

} // namespace engine
