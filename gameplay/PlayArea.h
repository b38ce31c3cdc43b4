#pragma once
// The play area in world units: the rectangle the ship is held to and the height band that
// pickups and single enemies appear in. The camera shows it with the display above it; the
// borders of the scene sit just outside it.

struct PlayArea {
    static constexpr float kLeft = -8.0f;
    static constexpr float kRight = 8.0f;
    static constexpr float kBottom = -4.4f;
    static constexpr float kTop = 2.4f;
};
