#pragma once
// The heads-up display of a run and the keeper of its process-wide gameplay state. Every tick
// it adds the current level to the score every 0.3 s, shows the score, the best score and the
// multiplier, counts down the grace period that keeps the ship alive, runs the level-up button
// and its cooldown, turns the pickups' one-tick flags into the 20 s score doubler, shield and
// freeze with their bars, derives the enemy spawn interval, and celebrates once per run when
// the score passes the best that stood at the start of the run.

#include "engine/core/Behaviour.h"
#include "engine/core/Button.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/FilledImage.h"
#include "engine/core/Label.h"
#include "engine/core/TemplateRef.h"
#include "shop/ShopRules.h"

#include <cstdint>

class Score : public engine::Behaviour {
    CHROMA_COMPONENT(Score)
public:
    // Process-wide run state.
    static inline float CantDie = 5;       // grace countdown, seconds; not reset per run
    static inline int32_t Scorex2 = 0;     // 1: a score doubler was just picked up
    static inline int32_t Shield = 0;      // 1: a shield was just picked up
    static inline float Shieldtime = 0;    // remaining shield, seconds; shielded while above 0
    static inline int32_t Freeze = 0;      // 1: a freeze was just picked up
    static inline int32_t FreezeEnemy = 0; // 1 while the freeze runs
    static inline int32_t level = 1;       // multiple x PlayerLevel
    static inline int32_t multiple = 1;    // 2 while the doubler runs
    static inline int32_t PlayerLevel = 1; // raised by the level-up button
    static inline float EnemyTime = 0;     // enemy spawn interval, seconds

    float timer = 0;                           // score step timer, seconds
    float ScoreMultiply = 0;                   // remaining doubler time, seconds
    engine::EntityRef TimeBar2x;               // the doubler's bar
    engine::Ref<engine::FilledImage> BarImage; // the doubler bar's fill
    engine::EntityRef ShieldObject;            // the shield's visual
    engine::EntityRef ShieldBar;
    engine::Ref<engine::FilledImage> ShieldBarImage;
    float Freezetime = 0; // remaining freeze time, seconds
    engine::EntityRef FreezeBar;
    engine::Ref<engine::FilledImage> FreezeBarImage;
    float LevelUpTimer = 15; // level-up cooldown, seconds
    engine::Ref<engine::FilledImage> LevelBarImage;
    engine::Ref<engine::Button> LevelUpButton; // bound to ScoreLevelUp
    engine::TemplateRef L_UP;                  // the level-up popup
    engine::TemplateRef Score_UP;              // the new-record banner
    engine::TemplateRef S_UP_Effect;           // the new-record sparkle
    engine::EntityRef UI_Elements;             // hidden for 10 s when a new record is reached
    engine::Ref<engine::Label> score2;         // the run's score
    engine::Ref<engine::Label> LevelText;      // "x" followed by level
    engine::Ref<engine::Label> high_scoretext; // the best score
    float NormalEnemyTime = 4;                 // spawn interval without freeze, seconds
    float FreezeEnemyTime = 6;                 // spawn interval during a freeze, seconds
    int32_t ScoreAchieved = 5; // new record: 5 not armed, 0 armed, 1 celebrating, 2 done
    float HScoreTimer = 0;     // time to the next sparkle, seconds
    float timerS = 5;          // remaining celebration time, seconds
    int64_t highscore = 0;     // the best score as it stood at the start of the run

    void Fields(engine::FieldVisitor& v) override {
        v("timer", timer);
        v("ScoreMultiply", ScoreMultiply);
        v("TimeBar2x", TimeBar2x);
        v("BarImage", BarImage);
        v("ShieldObject", ShieldObject);
        v("ShieldBar", ShieldBar);
        v("ShieldBarImage", ShieldBarImage);
        v("Freezetime", Freezetime);
        v("FreezeBar", FreezeBar);
        v("FreezeBarImage", FreezeBarImage);
        v("LevelUpTimer", LevelUpTimer);
        v("LevelBarImage", LevelBarImage);
        v("LevelUpButton", LevelUpButton);
        v("L_UP", L_UP);
        v("Score_UP", Score_UP);
        v("S_UP_Effect", S_UP_Effect);
        v("UI_Elements", UI_Elements);
        v("score2", score2);
        v("LevelText", LevelText);
        v("high_scoretext", high_scoretext);
        v("NormalEnemyTime", NormalEnemyTime);
        v("FreezeEnemyTime", FreezeEnemyTime);
        v("ScoreAchieved", ScoreAchieved);
        v("HScoreTimer", HScoreTimer);
        v("timerS", timerS);
        v("highscore", highscore);
    }

    void Created() override;
    void FirstTick() override;
    void Tick(float dt) override;

    // One level-up (bound to LevelUpButton).
    void ScoreLevelUp();
    // Shows UI_Elements again (the delayed call "UI_On").
    void UI_On();
    // Arms the new-record celebration (the delayed call "Increment").
    void Increment();

private:
    // The steps of a tick that run the doubler, the shield, the freeze with the spawn interval,
    // and the new-record celebration.
    void RunDoubler(float dt);
    void RunShield(float dt);
    void RunFreeze(float dt);
    void RunCelebration(float dt);

    // The texts last shown for the multiplier, the score and the best score.
    ShopRules::NumberText shownLevel_, shownScore_, shownHighScore_;
};
