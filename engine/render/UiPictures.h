#pragma once
// The pictures of the user interface: a panel with a rounded border and a button (both drawn
// best with Canvas::DrawPictureSliced so their corners keep their shape at any size), a greyed
// button, white icons made to be tinted (sound on and off, pause, close, level up) and a
// single white pixel for plain fills and filled bars.

namespace engine {

class PictureLibrary;

class UiPictures {
public:
    // Border widths, in picture pixels, that keep the corners whole when sliced.
    static constexpr int PanelBorder = 24;
    static constexpr int ButtonBorder = 20;

    static void AddTo(PictureLibrary& library);
};

} // namespace engine
