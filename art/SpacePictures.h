#pragma once
// The pictures of space behind the play: planets of six looks, a background tile of deep
// space with nebula and faint stars, and a transparent star field for a parallax layer. The
// tiles repeat without a seam in both directions, so two of them side by side scroll as one.
//
// Names: planet_1 ... planet_6, background_tile, star_field

namespace engine {
class PictureLibrary;
}

class SpacePictures {
public:
    static void AddTo(engine::PictureLibrary& library);
};
