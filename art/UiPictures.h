#pragma once
// The pictures of the user interface: a panel with a rounded border and a button (both drawn
// best with Canvas::DrawPictureSliced so their corners keep their shape at any size), a greyed
// button, white icons made to be tinted (sound on and off, pause, close, level up) and a
// single white pixel for plain fills and filled bars.
//
// Names: panel, frame, button, button_disabled, button_green, button_red, button_gold,
// button_purple, card_red, card_blue, card_green, card_yellow, bar_track, bar_fill,
// icon_sound_on, icon_sound_off, icon_pause, icon_close, icon_level_up, icon_play,
// icon_restart, icon_home, icon_video, icon_touch, icon_heart, icon_upgrade, white,
// white_square

namespace engine {
class PictureLibrary;
}

class UiPictures {
public:
    // Border widths, in picture pixels, that keep the corners whole when sliced.
    static constexpr int PanelBorder = 24;
    static constexpr int ButtonBorder = 20;

    static void AddTo(engine::PictureLibrary& library);
};
