#pragma once
// The pictures of the game, by role name. Every picture is made in code (see GamePictures,
// SpacePictures and UiPictures) the first time the builtin library is asked for; canvases
// upload them to textures when they first draw them. Pure CPU: it needs no SDL.
//
// Builtin names:
//   ship, ship_frame, muzzle_flash, debris, shield_ring
//   enemy_ball (red), enemy_square (blue), enemy_triangle (green), enemy_rectangle (yellow)
//   bullet (white, for tinting), bullet_red (orb), bullet_blue (diamond), bullet_green
//   (arrowhead), bullet_yellow (beam), sparkle, shockwave
//   coin, gem, powerup_shield, powerup_freeze, powerup_doubler, powerup_magnet
//   explosion, smoke, particle, circle
//   planet_1 ... planet_6, background_tile, star_field
//   panel, frame, button, button_disabled, button_green, button_red, button_gold,
//   button_purple, card_red, card_blue, card_green, card_yellow, bar_track, bar_fill,
//   icon_sound_on, icon_sound_off, icon_pause, icon_close, icon_level_up, icon_play,
//   icon_restart, icon_home, icon_video, icon_touch, icon_heart, icon_upgrade, white,
//   white_square
//   kit_* the ship showcase's sprite pack (see ShipKitPictures.h)

#include "engine/render/Image.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class PictureLibrary {
public:
    // Every picture the game names, made on first use (waiting for Prepare's work, if any).
    static const PictureLibrary& Builtin();
    // Starts making the builtin pictures in the background, several groups at once, so a
    // window's first frame need not wait for all of them in turn. With a cache file (see
    // PictureCache) they are read from it when it holds this build's pictures; otherwise they
    // are made and the file is written afresh, after the library is ready. A cache that cannot
    // be used is left for the new one to replace, with one line in the log (none when there
    // is no file yet). Calling it again does nothing.
    static void Prepare(const std::string& cacheFile = {});

    // The builtin pictures read from the cache file when it holds this build's pictures, made
    // otherwise; `note` then says why a file that was there was not used (empty when it was, or
    // when there was none). Nothing is written.
    static PictureLibrary ReadOrMake(const std::string& cacheFile, std::string* note);

    // The picture of that name, or nullptr when there is none.
    const Image* Find(const std::string& name) const;
    // Every name, in alphabetical order.
    std::vector<std::string> Names() const;
    // Adds a picture or replaces the one of the same name.
    void Add(std::string name, Image image);
    // Takes every picture of the other library, replacing those of the same name.
    void Merge(PictureLibrary&& other);
    size_t Size() const { return pictures_.size(); }

private:
    std::map<std::string, Image> pictures_;
};

} // namespace engine
