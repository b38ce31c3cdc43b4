#pragma once
// A bot that plays the run through the same input and buttons a player uses: it holds a finger
// down and steers, keeps away from enemies its bullets cannot hurt and lines up with those they
// can, goes for coins, gems and power-ups, presses the level-up button when it lights up, picks
// the bullet colour of the nearest threat through the pause menu's shop, and at the end screen
// buys an extra life when it can or plays again. It reads the game (positions, tags, the bullet
// flags) but never writes game state. For soak tests, benchmarks and the demo (--autopilot).

#include "engine/base/Vec2.h"

#include <string>

namespace engine {
class Entity;
class World;
} // namespace engine

class Autopilot {
public:
    // Called before each frame with the unscaled seconds since start.
    void Step(engine::World& world, double now);

private:
    void Play(engine::World& world, double now);
    void Steer(engine::World& world, engine::Vec2 target);
    void Lift(engine::World& world);
    bool Press(engine::World& world, const std::string& button);

    bool fingerDown_ = false;
    double nextShopVisit_ = 3; // the first colour choice waits for the run to start
    double nextEndScreenPress_ = 0;
    double nextDialogTap_ = 0;
    double nextAdvertTap_ = 0;
    std::string pendingColour_; // a colour button to press once the pause menu is up
    double pausedAt_ = 0;
    float lane_ = 0; // the height the bot steers the ship to
};
