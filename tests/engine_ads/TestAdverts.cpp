// The house adverts the advertising tests show, registered as an app's art would register its
// own: two adverts whose scenes fill the stage with one colour each, for an app whose icon is a
// plain square.

#include "engine/ads/HouseAdverts.h"
#include "engine/render/Canvas.h"

namespace {

using engine::AdCard;
using engine::Canvas;
using engine::Color;

void Red(Canvas& c, const AdCard::Box& box, double, float) {
    c.FillRect(box.left, box.top, box.width, box.height, Color::Hex(0xff0000));
}

void Blue(Canvas& c, const AdCard::Box& box, double, float) {
    c.FillRect(box.left, box.top, box.width, box.height, Color::Hex(0x0000ff));
}

void Square(Canvas& c, float left, float top, float size, float lift) {
    c.FillRect(left, top + lift, size, size, Color::Hex(0x00ff00));
}

const engine::HouseAdvertTable adverts{
    {"Test App", "Five stars", Square, "", 0},
    {{"Red", "All red", "A red line", Red}, {"Blue", "All blue", "A blue line", Blue}}};

} // namespace
