#pragma once
// The pictures of things that fly: the ship and its frame, muzzle flash, debris and shield,
// the four enemy kinds, bullets of the four colours (and a white one to tint), coins, gems,
// the power-ups and the explosion effects. Drawn bright with dark outlines so each reads at a
// glance against the star field.

namespace engine {

class PictureLibrary;

class GamePictures {
public:
    static void AddTo(PictureLibrary& library);
};

} // namespace engine
