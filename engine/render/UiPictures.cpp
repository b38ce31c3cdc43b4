/*
 * Draws the interface pictures in code and hands them to a PictureLibrary by name. The helpers
 * share no state: each paints filled shapes from back to front on a small Painter and returns the
 * finished Image. AddTo runs them and fixes the names the pictures are found under.
 */
#include "engine/render/UiPictures.h"

#include "engine/render/Painter.h"
#include "engine/render/PictureLibrary.h"

namespace engine {

namespace {

using P = Painter;

// The back plate stops 1 pixel short of the edge and has a corner radius of 20, so a corner takes
// 21 pixels and fits in PanelBorder's 24. A rounder plate needs a wider border.
Image Panel() {
    P p(96, 96);
    p.Fill(P::Box(48, 48, 47, 47, 20), Color::Hex(0x0b1026, 0.92f));
    p.Fill(P::Box(48, 48, 44, 44, 17),
           P::Vertical(Color::Hex(0x1c2a5c, 0.94f), Color::Hex(0x0f1738, 0.94f), 4, 92));
    p.Fill(P::Outline(P::Box(48, 48, 43, 43, 16), 1.6f), Color::Hex(0x6fd3ff));
    return p.Finish();
}

// A corner here takes 1 + 18 = 19 pixels, just within ButtonBorder's 20.
Image Button(Color top, Color bottom, Color border) {
    P p(128, 64);
    p.Fill(P::Box(64, 32, 63, 31, 18), Color::Hex(0x0b1026));
    p.Fill(P::Box(64, 32, 60, 28, 15), P::Vertical(top, bottom, 4, 60));
    // A glossy upper half.
    p.Fill(P::Box(64, 19, 54, 10, 9), Color{1, 1, 1, 0.18f});
    p.Fill(P::Outline(P::Box(64, 32, 60, 28, 15), 1.4f), border);
    return p.Finish();
}

// Ends at x = 34, which leaves the right side free for the waves or the cross.
P::Shape Speaker() {
    return P::Union(P::Box(17, 32, 7, 9, 2), P::Polygon({{20, 25}, {34, 12}, {34, 52}, {20, 39}}));
}

Image SoundOn() {
    P p(64, 64);
    // Each box keeps just the right-hand arc of its ring: the inner ring reaches x = 34 + 11 = 45,
    // and its box begins at 40.
    auto waves = P::Union(P::Intersect(P::Ring(34, 32, 11, 2.5f), P::Box(52, 32, 12, 20)),
                          P::Intersect(P::Ring(34, 32, 21, 2.5f), P::Box(56, 32, 14, 26)));
    p.Fill(P::Union(Speaker(), waves), Color::White());
    return p.Finish();
}

Image SoundOff() {
    P p(64, 64);
    auto cross = P::Union(P::Capsule(42, 24, 56, 40, 2.8f), P::Capsule(56, 24, 42, 40, 2.8f));
    p.Fill(P::Union(Speaker(), cross), Color::White());
    return p.Finish();
}

Image Pause() {
    P p(64, 64);
    p.Fill(P::Union(P::Box(22, 32, 6, 20, 2), P::Box(42, 32, 6, 20, 2)), Color::White());
    return p.Finish();
}

Image Close() {
    P p(64, 64);
    p.Fill(P::Union(P::Capsule(16, 16, 48, 48, 5), P::Capsule(48, 16, 16, 48, 5)), Color::White());
    return p.Finish();
}

Image LevelUp() {
    P p(64, 64);
    p.Fill(P::Polygon({{32, 6}, {56, 32}, {42, 32}, {42, 58}, {22, 58}, {22, 32}, {8, 32}}),
           Color::White());
    return p.Finish();
}

} // namespace

void UiPictures::AddTo(PictureLibrary& library) {
    library.Add("panel", Panel());
    library.Add("button", Button(Color::Hex(0x4aa8ff), Color::Hex(0x1f4fd0), Color::Hex(0xbfe6ff)));
    library.Add("button_disabled",
                Button(Color::Hex(0x6b7080), Color::Hex(0x40434f), Color::Hex(0x9a9eab)));
    library.Add("icon_sound_on", SoundOn());
    library.Add("icon_sound_off", SoundOff());
    library.Add("icon_pause", Pause());
    library.Add("icon_close", Close());
    library.Add("icon_level_up", LevelUp());
    library.Add("white", Image(1, 1, 0xffffffffu));
}

} // namespace engine
