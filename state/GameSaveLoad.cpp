/*
 * Keeps the process-wide registry and the save file in step. Data goes out in two steps, from the
 * registry to this behaviour's mirrors and from the mirrors to the file, and comes back through
 * TakeRecord. SaveData writes what the mirrors hold, so a changed value must pass through
 * CopyRegistryToMirrors before a save can carry it. Tick runs two countdowns, `timer` on its own
 * dt and endScreenSaveIn_ on the unscaled clock.
 */
#include "state/GameSaveLoad.h"

#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "state/RunFlags.h"
#include "state/SaveSystem.h"

CHROMA_REGISTER(GameSaveLoad, [](engine::ClassInfo<GameSaveLoad>& c) {
    // The Invoke calls below use these two names as text, so a rename has to change both places.
    c.Method("LoadData", &GameSaveLoad::LoadData);
    c.Method("SaveData", &GameSaveLoad::SaveData);
    c.Static("CValue", GameSaveLoad::CValue);
    c.Static("Gem", GameSaveLoad::Gem);
    c.Static("GamesPlayed", GameSaveLoad::GamesPlayed);
    c.Static("scoreValue", GameSaveLoad::scoreValue);
    c.Static("LifeTimeCoinsL", GameSaveLoad::LifeTimeCoinsL);
    c.Static("highScoreL", GameSaveLoad::highScoreL);
    c.Static("RedBallsL", GameSaveLoad::RedBallsL);
    c.Static("BlueSquaresL", GameSaveLoad::BlueSquaresL);
    c.Static("GreenTrianglesL", GameSaveLoad::GreenTrianglesL);
    c.Static("YellowRectanglesL", GameSaveLoad::YellowRectanglesL);
    c.Static("PowerUps", GameSaveLoad::PowerUps);
    c.Static("PlayerName", GameSaveLoad::PlayerName);
    c.Static("MaxLevel", GameSaveLoad::MaxLevel);
    c.Static("TotalUpgrades", GameSaveLoad::TotalUpgrades);
    c.Static("timer", GameSaveLoad::timer);
})

void GameSaveLoad::Created() {
    Invoke("LoadData", 0);
    // The countdown is shared by the whole process and still holds what the last scene left in it.
    timer = 6;
}

void GameSaveLoad::Tick(float dt) {
    timer -= dt;
    if (!(timer > 0)) {
        Invoke("SaveData", 0);
        timer = 20;
    }
    CopyRegistryToMirrors();
    if (scoreValue >= highScoreL) {
        highScoreL = scoreValue;
    }
    // Set again on every paused tick, so the countdown starts over from 1.5 s when the run
    // resumes.
    if (RunFlags::GameIsPaused) {
        timer = 1.5f;
    }
    if (RunFlags::GameBeganToEnd) {
        timer = 1.5f;
    }
    if (RunFlags::GameEnded && endScreenSaveIn_ < 0) {
        endScreenSaveIn_ = kEndScreenSaveDelay;
    }
    if (endScreenSaveIn_ >= 0) {
        // Counting starts on the tick that arms it: at 0.016 s a tick, 0.2 falls below 0 on the
        // 13th. SaveData then resets it to -1, and the next tick arms it again while GameEnded
        // stays set.
        endScreenSaveIn_ -= world().time().unscaledDeltaTime;
        if (endScreenSaveIn_ < 0) {
            SaveData();
        }
    }
}

void GameSaveLoad::Destroyed() {
    // The scene is being left or the app is ending: write what memory holds now, before the
    // next scene's registry loads the file.
    CopyRegistryToMirrors();
    // Tick raises highScoreL after its copy, so the mirror may lag behind the score; the mirror is
    // what SaveData writes.
    if (scoreValue >= highScoreL) {
        highscoreL = scoreValue;
    }
    SaveData();
}

// A new saved field needs a line here, in TakeRecord and in RegistryRecord.
void GameSaveLoad::CopyRegistryToMirrors() {
    coins = CValue;
    gems = Gem;
    gamesplayed = GamesPlayed;
    lifetimecoinsL = LifeTimeCoinsL;
    highscoreL = highScoreL;
    redballsL = RedBallsL;
    bluesquaresL = BlueSquaresL;
    greentrianglesL = GreenTrianglesL;
    yellowrectanglesL = YellowRectanglesL;
    powerups = PowerUps;
    playername = PlayerName;
    maxlevel = MaxLevel;
    totalupgrades = TotalUpgrades;
}

// Leaves the mirrors alone, being static; LoadData copies them afterwards, so that a save before
// the next tick does not write old values.
void GameSaveLoad::TakeRecord(const PlayerData& record) {
    CValue = record.coins;
    Gem = record.gems;
    GamesPlayed = record.gamesplayed;
    LifeTimeCoinsL = record.lifetimecoinsL;
    highScoreL = record.highscoreL;
    RedBallsL = record.redballsL;
    BlueSquaresL = record.bluesquaresL;
    GreenTrianglesL = record.greentrianglesL;
    YellowRectanglesL = record.yellowrectanglesL;
    PowerUps = record.powerups;
    PlayerName = record.playername;
    MaxLevel = record.maxlevel;
    TotalUpgrades = record.totalupgrades;
}

PlayerData GameSaveLoad::RegistryRecord() {
    PlayerData record;
    record.coins = CValue;
    record.gems = Gem;
    record.gamesplayed = GamesPlayed;
    record.lifetimecoinsL = LifeTimeCoinsL;
    record.highscoreL = highScoreL;
    record.redballsL = RedBallsL;
    record.bluesquaresL = BlueSquaresL;
    record.greentrianglesL = GreenTrianglesL;
    record.yellowrectanglesL = YellowRectanglesL;
    record.powerups = PowerUps;
    record.playername = PlayerName;
    record.maxlevel = MaxLevel;
    record.totalupgrades = TotalUpgrades;
    return record;
}

void GameSaveLoad::LoadData() {
    const auto loaded = SaveSystem::LoadPlayer();
    if (!loaded) {
        // Unreadable: keep what memory holds; the next save keeps the damaged file aside first.
        engine::Log::Warning("The save file cannot be read: " + loaded.error().Message());
        return;
    }
    const std::optional<PlayerData>& record = *loaded;
    if (!record) {
        // No file yet: one is written from the mirrors and loaded 0.4 s later. If it is still
        // missing then, the same two steps repeat.
        SaveData();
        Invoke("LoadData", 0.4f);
        return;
    }
    TakeRecord(*record);
    CopyRegistryToMirrors();
}

void GameSaveLoad::SaveData() {
    // A save for whatever reason also settles the one the end screen is waiting for.
    endScreenSaveIn_ = -1;
    const engine::Outcome saved = SaveSystem::SavePlayer(*this);
    if (!saved) {
        // Not retried: the next scheduled save writes again.
        engine::Log::Warning("The game could not be saved: " + saved.error().Message());
    }
}
