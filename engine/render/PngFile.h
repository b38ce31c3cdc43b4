#pragma once
// PNG files through SDL2_image: reads one into an Image and writes an Image as one. Writing
// encodes in memory and hands the bytes to Files::WriteAtomically, so a failed write never
// leaves half a file where the old one was.

#include "engine/render/Image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class PngFile {
public:
    // The picture in the file, or nothing with `error` filled.
    static std::optional<Image> Load(const std::filesystem::path& file,
                                     std::string* error = nullptr);
    // The encoded bytes of the picture, or nothing with `error` filled.
    static std::optional<std::vector<uint8_t>> Encode(const Image& image,
                                                      std::string* error = nullptr);
    static bool Save(const std::filesystem::path& file, const Image& image,
                     std::string* error = nullptr);
};

} // namespace engine
