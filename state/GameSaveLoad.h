#pragma once
// The game state registry: the player's balances, lifetime records and counters in
// process-wide fields that every scene reads and changes directly, and the behaviour that keeps
// them in the save file. A scene that carries it loads the file when it starts (replacing what
// memory held), then saves on a countdown: 6 s in, every 20 s after, sooner when the run
// controller or a reward asks by shortening `timer`, and while the end screen shows.
//
// It also saves whenever its scene is left or the app ends (its entity is destroyed then), so
// nothing earned or changed since the last periodic save is lost to the next scene's load.

#include "engine/core/Behaviour.h"
#include "state/PlayerData.h"

#include <cstdint>
#include <optional>
#include <string>

class GameSaveLoad : public engine::Behaviour {
    CHROMA_COMPONENT(GameSaveLoad)
public:
    // The registry (process-wide). Counters wrap around on overflow (see Wrapping).
    static inline int32_t CValue = 0;      // coins in the purse
    static inline int32_t Gem = 0;         // gem balance
    static inline int32_t GamesPlayed = 0; // runs that lasted 60 s of game time
    static inline int64_t scoreValue = 0;  // score of the current run (not saved)
    static inline int64_t LifeTimeCoinsL = 0;
    static inline int64_t highScoreL = 0;
    static inline int64_t RedBallsL = 0;
    static inline int64_t BlueSquaresL = 0;
    static inline int64_t GreenTrianglesL = 0;
    static inline int64_t YellowRectanglesL = 0;
    static inline int64_t PowerUps = 0;
    static inline std::optional<std::string> PlayerName; // none and empty: no name set
    static inline int32_t MaxLevel = 0;
    static inline int64_t TotalUpgrades = 0;
    static inline float timer = 20; // countdown to the next periodic save (not saved)

    // Mirrors of the saved registry fields; the save file's record is built from them.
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
    std::optional<std::string> playername;
    int32_t maxlevel = 0;
    int64_t totalupgrades = 0;

    void Created() override;
    void Tick(float dt) override;
    void Destroyed() override;

    // The registry's saved fields from a save file's record, and the record they make (for code
    // that reads or writes the save file without a registry behaviour, such as a replay).
    static void TakeRecord(const PlayerData& record);
    static PlayerData RegistryRecord();

    // Loads the registry from the save file (also the delayed call "LoadData").
    void LoadData();
    // Writes the save file from the mirrors (also the delayed call "SaveData").
    void SaveData();

    // How long, in real seconds, a save asked for while the end screen shows waits. The end
    // screen holds the time scale at 0, so this wait runs on the unscaled clock.
    static constexpr float kEndScreenSaveDelay = 0.2f;

private:
    void CopyRegistryToMirrors();
    // Seconds left before the save asked for by the end screen; below 0 when none is pending.
    float endScreenSaveIn_ = -1;
};
