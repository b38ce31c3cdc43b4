#pragma once
// How a window's first frame opened, kept from one start to the next: the screen's size and
// pixel layout, the clear and the pictures drawn first after it (at most Backdrop::kMost, up to
// the first other drawing), with the pixels they made. A start whose first frame opens with the
// very same puts those pixels on the screen with one copy instead of drawing the pictures (a
// title's star fields, scaled and turned on the processor), which the window's backdrop then
// takes from there (Canvas::UseOpening). The file is a cache: any change of the game's build,
// of SDL or of the screen makes it useless, and it is then made again.

#include "engine/base/Result.h"
#include "engine/render/Backdrop.h"
#include "engine/render/Color.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Opening {
public:
    int width = 0;
    int height = 0;
    uint32_t format = 0; // the screen's SDL pixel format, 4 bytes a pixel
    std::string variant; // the picture variant drawn (Canvas::PictureVariant)
    Color clear;
    std::vector<Backdrop::Call> calls;
    // How often drawing the pictures asked the canvas for each kept copy (Canvas::Sized), which
    // a canvas that copies the pixels instead counts as asked all the same.
    std::vector<std::pair<std::string, int>> asks;
    std::vector<uint8_t> pixels; // rows of width * 4 bytes, top first

    // The opening kept in the file by `build` (the game's build id) with this SDL; an error
    // when there is none, it is damaged, or another build or SDL kept it.
    static Result<Opening> Read(const std::filesystem::path& file, const std::string& build);
    // Writes it atomically, kept by `build` with this SDL.
    Outcome Write(const std::filesystem::path& file, const std::string& build) const;
    // The file beside the picture cache.
    static std::filesystem::path DefaultPath();
};

} // namespace engine
