#include "gameplay/Score.h"

#include "engine/core/ClassRegistry.h"

CHROMA_REGISTER(Score, [](engine::ClassInfo<Score>& c) {
    c.Method("ScoreLevelUp", &Score::ScoreLevelUp);
    c.Method("UI_On", &Score::UI_On);
    c.Method("Increment", &Score::Increment);
    c.Static("CantDie", Score::CantDie);
    c.Static("Scorex2", Score::Scorex2);
    c.Static("Shield", Score::Shield);
    c.Static("Shieldtime", Score::Shieldtime);
    c.Static("Freeze", Score::Freeze);
    c.Static("FreezeEnemy", Score::FreezeEnemy);
    c.Static("level", Score::level);
    c.Static("multiple", Score::multiple);
    c.Static("PlayerLevel", Score::PlayerLevel);
    c.Static("EnemyTime", Score::EnemyTime);
})

void Score::Created() {}

void Score::FirstTick() {}

void Score::Tick(float) {}

void Score::ScoreLevelUp() {}

void Score::UI_On() {}

void Score::Increment() {
    ScoreAchieved = 0;
}
