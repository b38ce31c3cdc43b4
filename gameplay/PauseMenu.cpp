#include "gameplay/PauseMenu.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(PauseMenu, [](engine::ClassInfo<PauseMenu>& c) {
    c.Method("Pause", &PauseMenu::Pause);
    c.Method("Resume", &PauseMenu::Resume);
    c.Method("Restart", &PauseMenu::Restart);
    c.Method("Exit", &PauseMenu::Exit);
    c.Method("EndScreenUseGems", &PauseMenu::EndScreenUseGems);
    c.Method("MakeGemsTransaction", &PauseMenu::MakeGemsTransaction);
    c.Method("EndGameNow", &PauseMenu::EndGameNow);
    c.Method("RedBulletOn", &PauseMenu::RedBulletOn);
    c.Method("BlueBulletOn", &PauseMenu::BlueBulletOn);
    c.Method("GreenBulletOn", &PauseMenu::GreenBulletOn);
    c.Method("YellowBulletOn", &PauseMenu::YellowBulletOn);
    c.Method("UpgradeBulletLevel", &PauseMenu::UpgradeBulletLevel);
    c.Method("BulletAnimation", &PauseMenu::BulletAnimation);
    c.Method("ShowCoinAd", &PauseMenu::ShowCoinAd);
    c.Method("GiveCoinforAd", &PauseMenu::GiveCoinforAd);
    c.Method("HighScore", &PauseMenu::HighScore);
    c.Static("GameIsPaused", PauseMenu::GameIsPaused);
    c.Static("GameBeganToEnd", PauseMenu::GameBeganToEnd);
    c.Static("GameEnded", PauseMenu::GameEnded);
    c.Static("RedBullet", PauseMenu::RedBullet);
    c.Static("RedBulletLevel", PauseMenu::RedBulletLevel);
    c.Static("BlueBullet", PauseMenu::BlueBullet);
    c.Static("BlueBulletLevel", PauseMenu::BlueBulletLevel);
    c.Static("GreenBullet", PauseMenu::GreenBullet);
    c.Static("GreenBulletLevel", PauseMenu::GreenBulletLevel);
    c.Static("YellowBullet", PauseMenu::YellowBullet);
    c.Static("YellowBulletLevel", PauseMenu::YellowBulletLevel);
    c.Static("Red_1", PauseMenu::Red_1);
    c.Static("Red_4", PauseMenu::Red_4);
    c.Static("Red_5", PauseMenu::Red_5);
    c.Static("Red_6", PauseMenu::Red_6);
    c.Static("Red_7", PauseMenu::Red_7);
    c.Static("Blue_1", PauseMenu::Blue_1);
    c.Static("Blue_4", PauseMenu::Blue_4);
    c.Static("Blue_5", PauseMenu::Blue_5);
    c.Static("Blue_6", PauseMenu::Blue_6);
    c.Static("Blue_7", PauseMenu::Blue_7);
    c.Static("Green_1", PauseMenu::Green_1);
    c.Static("Green_4", PauseMenu::Green_4);
    c.Static("Green_5", PauseMenu::Green_5);
    c.Static("Green_6", PauseMenu::Green_6);
    c.Static("Green_7", PauseMenu::Green_7);
    c.Static("Yellow_1", PauseMenu::Yellow_1);
    c.Static("Yellow_4", PauseMenu::Yellow_4);
    c.Static("Yellow_5", PauseMenu::Yellow_5);
    c.Static("Yellow_6", PauseMenu::Yellow_6);
    c.Static("Yellow_7", PauseMenu::Yellow_7);
})

void PauseMenu::FirstTick() {}

void PauseMenu::Tick(float) {}

void PauseMenu::ApplicationPause(bool) {
    GameIsPaused = true;
}

void PauseMenu::Pause() {}

void PauseMenu::Resume() {}

void PauseMenu::Restart() {}

void PauseMenu::Exit() {}

void PauseMenu::EndScreenUseGems() {}

void PauseMenu::MakeGemsTransaction() {}

void PauseMenu::EndGameNow() {
    GameEnded = true;
}

// The shop.

void PauseMenu::RedBulletOn() {}

void PauseMenu::BlueBulletOn() {}

void PauseMenu::GreenBulletOn() {}

void PauseMenu::YellowBulletOn() {}

void PauseMenu::UpgradeBulletLevel() {}

void PauseMenu::BulletAnimation() {}

void PauseMenu::ShowCoinAd() {}

void PauseMenu::GiveCoinforAd() {}

void PauseMenu::UpdateLowestPrice() {}

void PauseMenu::RefreshShop() {}

// Achievements.

void PauseMenu::IncrementGames() {}

void PauseMenu::HighScore() {}

void PauseMenu::FlushAchievements() {}
