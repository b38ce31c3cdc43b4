// The pictures the render tests draw, registered as a game's art would register its own: a
// white pixel for fills, a golden disc, a framed button to slice, and a dot that two groups
// both draw, so the tests can see which group's picture the builtin library keeps.

#include "engine/render/Painter.h"
#include "engine/render/PictureLibrary.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Painter;
using engine::PictureLibrary;

void Shapes(PictureLibrary& library) {
    library.Add("white", Image(1, 1, 0xffffffffu));
    Painter coin(64, 64);
    coin.Fill(Painter::Circle(32, 32, 30), Color::Hex(0xffc93a));
    library.Add("coin", coin.Finish());
    Painter button(96, 64);
    button.Fill(Painter::Box(48, 32, 46, 30, 12), Color::Hex(0x2a3350));
    button.Fill(Painter::Outline(Painter::Box(48, 32, 44, 28, 10), 2), Color::White());
    library.Add("button", button.Finish());
    library.Add("dot", Image(1, 1, 0xff0000ffu));
}

void Dots(PictureLibrary& library) {
    library.Add("dot", Image(2, 2, 0xffff0000u));
}

// Registered in the opposite order to their names: the groups are made in name order.
const engine::PictureGroup dots{"TestDots", Dots, "dots-key"};
const engine::PictureGroup shapes{"TestShapes", Shapes, "shapes-key"};

} // namespace
