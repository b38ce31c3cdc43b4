#pragma once
// The pictures of things that fly: the ship and its frame, muzzle flash, debris and shield,
// the four enemy kinds, bullets of the four colours (and a white one to tint), coins, gems,
// the power-ups and the explosion effects. Drawn bright with dark outlines so each reads at a
// glance against the star field.
//
// Names: ship, ship_frame, muzzle_flash, debris, shield_ring, enemy_ball (red), enemy_square
// (blue), enemy_triangle (green), enemy_rectangle (yellow), bullet (white, for tinting),
// bullet_red (orb), bullet_blue (diamond), bullet_green (arrowhead), bullet_yellow (beam),
// sparkle, shockwave, coin, gem, powerup_shield, powerup_freeze, powerup_doubler,
// powerup_magnet, explosion, smoke, particle, circle

namespace engine {
class PictureLibrary;
}

class GamePictures {
public:
    static void AddTo(engine::PictureLibrary& library);
};
