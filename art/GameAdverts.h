#pragma once
// The game's house adverts, shown by the local advertising service: four of the game's own
// features (the bullet shop, the colours, the extra life, the sprite-pack showcase), each an
// animated scene of the game's pictures with its headline and line, and the game itself as the
// app they advertise (its name, a line of praise, its icon on a blue card and a green button to
// play). They are registered with the engine before main.

#include "engine/ads/HouseAdverts.h"

#include <vector>

class GameAdverts {
public:
    // In the order the service shows them.
    static std::vector<engine::HouseAdvert> Adverts();
    static engine::AdvertisedApp App();
};
