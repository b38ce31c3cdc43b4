#pragma once
// A bot that plays the whole app through the same input and buttons a player uses. In the main
// menu it presses Play (from the intro it waits for the menu); in a run it holds a finger down
// and steers, keeps away from enemies its bullets cannot hurt and lines up with those they can,
// goes for coins, gems and power-ups, presses the level-up button when it lights up and picks
// the bullet colour of the nearest threat through the pause menu's shop; at the end screen it
// buys an extra life when it can, and otherwise plays again, by turns straight away and by way
// of the main menu. It taps through full-screen adverts and the games service's sign-in (the
// online service's account dialog it cancels: it has no password). It reads
// the game (positions, tags, the bullet flags) but never writes game state. For soak tests,
// benchmarks and the demo (--autopilot).

#include "engine/base/Vec2.h"

#include <functional>
#include <string>

namespace engine {
class Entity;
class World;
} // namespace engine

class Autopilot {
public:
    // Called before each frame with the unscaled seconds since start.
    void Step(engine::World& world, double now);
    // Told of each button the bot clicks, before the click (a recording keeps it).
    std::function<void(const std::string&)> onPress;
    // Whether a new run may start now (the online service's run ticket is there, say); the bot
    // waits on the menu and the end screen while it is false. Empty: always.
    std::function<bool()> mayPlay;

private:
    void Play(engine::World& world, double now);
    void Steer(engine::World& world, engine::Vec2 target);
    void Lift(engine::World& world);
    bool Press(engine::World& world, const std::string& button);
    // The main menu: Play after a short look at the menu. False when this is not the menu.
    bool InMenu(engine::World& world, double now);

    bool fingerDown_ = false;
    double nextShopVisit_ = 3; // the first colour choice waits for the run to start
    double nextEndScreenPress_ = 0;
    double nextMenuPress_ = -1; // when to press Play; below 0 while not in the menu
    int runsEnded_ = 0;         // end screens left, to go back by the menu every other time
    double nextDialogTap_ = 0;
    double nextAdvertTap_ = 0;
    std::string pendingColour_; // a colour button to press once the pause menu is up
    double pausedAt_ = 0;
    float lane_ = 0; // the height the bot steers the ship to
};
