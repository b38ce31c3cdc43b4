#pragma once
// PlayerData is the record that goes into the save file player.fun: the thirteen saved values of
// the game state registry, copied from the mirror fields of a GameSaveLoad behaviour. The members
// are declared in the order they take in the file. A record is built from anything that carries
// the thirteen mirror fields by the same names (the registry behaviour does), so the registry
// fills it with one constructor call and no list of assignments to keep in step.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

struct PlayerData;

// A source of a record: an object with the thirteen mirror fields, named as in PlayerData.
template <class T>
concept PlayerMirrors = !std::same_as<std::remove_cvref_t<T>, PlayerData> && requires(const T& p) {
    p.coins;
    p.gems;
    p.gamesplayed;
    p.lifetimecoinsL;
    p.highscoreL;
    p.redballsL;
    p.bluesquaresL;
    p.greentrianglesL;
    p.yellowrectanglesL;
    p.powerups;
    p.playername;
    p.maxlevel;
    p.totalupgrades;
};

struct PlayerData {
    int32_t coins = 0;
    int32_t gems = 0;
    int32_t gamesplayed = 0;
    int64_t lifetimecoinsL = 0;
    int64_t highscoreL = 0;
    int64_t redballsL = 0;
    int64_t bluesquaresL = 0;
    int64_t greentrianglesL = 0;
    int64_t yellowrectanglesL = 0;
    int64_t powerups = 0;
    // None and empty text both mean that the player has set no name; the file tells them apart.
    std::optional<std::string> playername;
    int32_t maxlevel = 0;
    int64_t totalupgrades = 0;

    // All counters 0 and no name: the record of a fresh install.
    PlayerData() = default;

    // Copies the thirteen mirror fields of `player`. Braces refuse a narrowing conversion, so a
    // mirror of the wrong width fails to compile instead of being cut silently.
    template <PlayerMirrors T>
    explicit PlayerData(const T& player)
        : coins{player.coins}, gems{player.gems}, gamesplayed{player.gamesplayed},
          lifetimecoinsL{player.lifetimecoinsL},
          highscoreL{player.highscoreL}, redballsL{player.redballsL},
          bluesquaresL{player.bluesquaresL}, greentrianglesL{player.greentrianglesL},
          yellowrectanglesL{player.yellowrectanglesL}, powerups{player.powerups},
          playername{player.playername}, maxlevel{player.maxlevel}, totalupgrades{
                                                                        player.totalupgrades} {}

    bool operator==(const PlayerData&) const = default;
};
