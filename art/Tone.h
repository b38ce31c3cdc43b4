#pragma once
// Moves the shades of a picture drawn round one colour to another colour: each shade keeps its
// hue's distance from the first colour, and its saturation and brightness in proportion, so a
// picture's light rims, dark cores and glows follow the new colour. From a colour to itself it
// changes nothing.

#include "engine/render/Color.h"

#include <cstdint>

class Tone {
public:
    Tone(uint32_t from, uint32_t to) : from_(from), to_(to) {}

    engine::Color operator()(uint32_t hex, float alpha = 1.0f) const;

private:
    uint32_t from_, to_;
};
