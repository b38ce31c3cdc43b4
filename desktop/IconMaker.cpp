// Draws the game's icon (the ship on a rounded night-sky tile) at the sizes the desktop asks
// for, from the same pictures the game draws: chroma-icons OUTDIR SIZE...

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

// Each size gets its own offscreen canvas, drawn in three layers from back to front (tile, stars,
// ship) and saved as OUTDIR/NxN/apps with a fixed file name. A size that fails sets the exit
// status to 1 and the others are still made.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: chroma-icons OUTDIR SIZE...\n";
        return 2;
    }
    // Must come before SDL_Init, which picks its video driver from this variable; the dummy driver
    // needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::cerr << "chroma-icons: " << SDL_GetError() << "\n";
        return 1;
    }
    const std::filesystem::path out = argv[1];
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // atoi gives 0 for an argument that is not a number, so it is skipped like a negative
        // size.
        auto canvas = size > 0 ? engine::Canvas::Offscreen(size, size) : nullptr;
        if (!canvas) {
            status = 1;
            continue;
        }
        const float s = static_cast<float>(size);
        canvas->Clear({0, 0, 0, 0});
        // The slice size is an eighth of the icon but at least 2: 128 gives 16, 8 gives 2.
        canvas->DrawPictureSliced("panel", 0, 0, s, s, std::max(2, size / 8), {1, 1, 1, 1});
        canvas->DrawPicture("star_field", s / 2, s / 2, s * 0.86f, s * 0.86f, 0, {1, 1, 1, 0.8f});
        canvas->DrawPicture("ship", s / 2, s / 2, s * 0.8f, s * 0.5f, 20, {1, 1, 1, 1});
        const auto file = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                          "org.chromastrike.ChromaStrike.png";
        std::filesystem::create_directories(file.parent_path());
        const engine::Outcome saved = canvas->SavePng(file);
        if (!saved) {
            std::cerr << "chroma-icons: " << saved.error().Message() << "\n";
            status = 1;
        }
    }
    SDL_Quit();
    return status;
}
