#include "gameplay/Score.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/NumberFormat.h"
#include "feedback/AudioManager.h"
#include "gameplay/Player.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

#include <string>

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

namespace {

constexpr float kScoreStep = 0.3f;     // a score step every this many seconds
constexpr float kFirstStepDelay = 5;   // before the first score step
constexpr float kPowerUpTime = 20;     // doubler, shield and freeze
constexpr float kStartCooldown = 15;   // level-up lock at the start of a run
constexpr float kLevelUpCooldown = 25; // level-up lock after each level-up
constexpr float kCooldownBarFull = 15; // the cooldown bar shows remaining / this
constexpr int32_t kLevelCap = 500;     // the button stays locked from this level on
constexpr float kStartEnemyTime = 4;   // spawn interval at the start of a run
constexpr float kEnemyTimePerLevel = 0.013f;
constexpr float kLowestEnemyTime = 1;
constexpr float kFreezeFactor = 1.5f;    // spawn interval factor during a freeze
constexpr float kFreezeSlowdownEnds = 2; // the factor holds while more than this remains
constexpr int32_t kDoubled = 2;
constexpr float kDoubledTextSize = 30;
constexpr float kNormalTextSize = 28;
constexpr int64_t kRecordWorthCelebrating = 100; // a best above this arms the celebration
constexpr float kArmDelay = 5;
constexpr float kCelebrationTime = 8;
constexpr float kDisplayHiddenTime = 10;
constexpr float kSparkleEvery = 0.3f;

void Show(const engine::EntityRef& ref, bool shown) {
    if (engine::Entity* e = ref.Get()) {
        e->SetActive(shown);
    }
}

void SetFill(const engine::Ref<engine::FilledImage>& ref, float amount) {
    if (auto* image = ref.Get()) {
        image->SetFill(amount);
    }
}

void SetText(const engine::Ref<engine::Label>& ref, std::string text) {
    if (auto* label = ref.Get()) {
        label->text = std::move(text);
    }
}

// The label shows `text`, which is only copied in when it shows something else.
void Show(const engine::Ref<engine::Label>& ref, const std::string& text) {
    if (auto* label = ref.Get(); label && label->text != text) {
        label->text = text;
    }
}

std::string Multiplier(int64_t level) {
    return "x" + std::to_string(level);
}

void SetInteractable(const engine::Ref<engine::Button>& ref, bool interactable) {
    if (auto* button = ref.Get()) {
        button->interactable = interactable;
    }
}

// A template left unset in the scene spawns nothing, without a warning on every sparkle.
void SpawnIfSet(engine::World& world, const engine::TemplateRef& templ, engine::Vec3 position) {
    if (!templ.Empty()) {
        world.Spawn(templ, position);
    }
}

engine::Color RandomOpaqueColour() {
    const float r = engine::Random::Range(0.0f, 1.0f);
    const float g = engine::Random::Range(0.0f, 1.0f);
    const float b = engine::Random::Range(0.0f, 1.0f);
    return {r, g, b, 1};
}

} // namespace

void Score::Created() {
    PlayerLevel = 1;
    multiple = 1;
    Scorex2 = 0;
    Shield = 0;
    Freeze = 0;
    ScoreMultiply = 0;
    Shieldtime = 0;
    Freezetime = 0;
    ScoreAchieved = 5;
    highscore = GameSaveLoad::highScoreL;
    LevelUpTimer = kStartCooldown;
    NormalEnemyTime = kStartEnemyTime;
    FreezeEnemyTime = kStartEnemyTime * kFreezeFactor;
}

void Score::FirstTick() {
    timer = -kFirstStepDelay;
    SetText(LevelText, "x1");
    SetText(high_scoretext, engine::NumberFormat::Thousands(GameSaveLoad::highScoreL));
    GameSaveLoad::scoreValue = 0;
    ScoreAchieved = 5;
    HScoreTimer = 0;
    if (highscore > kRecordWorthCelebrating) {
        Invoke("Increment", kArmDelay);
    }
    NormalEnemyTime = kStartEnemyTime;
    EnemyTime = kStartEnemyTime;
    LevelUpTimer = kStartCooldown;
}

void Score::Tick(float dt) {
    // The product is taken in 64 bits and wrapped back, so a level set from outside cannot
    // overflow.
    level = static_cast<int32_t>(static_cast<int64_t>(multiple) * PlayerLevel);

    // The same numbers are shown tick after tick: each is formatted again only once it changes.
    Show(LevelText, shownLevel_.Of(level, Multiplier));
    Show(score2, shownScore_.Of(GameSaveLoad::scoreValue, ShopRules::Grouped));
    Show(high_scoretext, shownHighScore_.Of(GameSaveLoad::highScoreL, ShopRules::Grouped));

    // Grace: the ship stays unkillable on the tick that runs the countdown out.
    if (CantDie > 0) {
        CantDie -= dt;
        Player::CannotDie = true;
    } else {
        Player::CannotDie = false;
    }

    // Level-up cooldown; after a level-up the bar stays full until 15 s remain.
    if (LevelUpTimer > 0) {
        LevelUpTimer -= dt;
        SetInteractable(LevelUpButton, false);
        SetFill(LevelBarImage, LevelUpTimer / kCooldownBarFull);
    } else {
        SetInteractable(LevelUpButton, true);
        SetFill(LevelBarImage, 0);
    }
    if (PlayerLevel >= kLevelCap) {
        SetInteractable(LevelUpButton, false);
    }
    if (PlayerLevel >= GameSaveLoad::MaxLevel) {
        GameSaveLoad::MaxLevel = PlayerLevel;
    }

    RunDoubler(dt);
    RunShield(dt);
    RunFreeze(dt);
    RunCelebration(dt);

    // Score step: the time beyond a step is dropped, so steps come a little over 0.3 s apart.
    timer += dt;
    if (timer > kScoreStep) {
        timer = 0;
        Wrapping::Increase(GameSaveLoad::scoreValue, level);
    }
}

void Score::RunDoubler(float dt) {
    engine::Label* text = LevelText.Get();
    if (ScoreMultiply > 0) {
        ScoreMultiply -= dt;
        if (text) {
            text->color = RandomOpaqueColour();
        }
    }
    SetFill(BarImage, ScoreMultiply / kPowerUpTime);
    if (Scorex2 == 1) {
        Scorex2 = 0;
        ScoreMultiply = kPowerUpTime;
        multiple = kDoubled;
        Show(TimeBar2x, true);
        if (text) {
            text->fontSize = kDoubledTextSize;
        }
    } else if (ScoreMultiply == kPowerUpTime) {
        multiple = kDoubled;
        Show(TimeBar2x, true);
        if (text) {
            text->fontSize = kDoubledTextSize;
        }
    } else if (ScoreMultiply <= 0) {
        if (text) {
            text->fontSize = kNormalTextSize;
            text->color = engine::Color::White();
        }
        Scorex2 = 0;
        multiple = 1;
        Show(TimeBar2x, false);
    }
}

void Score::RunShield(float dt) {
    if (Shieldtime > 0) {
        Show(ShieldObject, true);
        Show(ShieldBar, true);
        Shieldtime -= dt;
    } else {
        Show(ShieldObject, false);
        Show(ShieldBar, false);
    }
    SetFill(ShieldBarImage, Shieldtime / kPowerUpTime);
    if (Shield == 1) {
        Shield = 0;
        Shieldtime = kPowerUpTime;
    }
    if (Shieldtime == kPowerUpTime) {
        Show(ShieldObject, true);
        Show(ShieldBar, true);
    } else if (Shieldtime <= 0) {
        Show(ShieldObject, false);
        Show(ShieldBar, false);
    }
}

void Score::RunFreeze(float dt) {
    if (Freezetime > 0) {
        Freezetime -= dt;
        FreezeEnemy = 1;
    }
    SetFill(FreezeBarImage, Freezetime / kPowerUpTime);
    // The spawn interval is back to normal for the last 2 s of a freeze while the enemies are
    // still frozen; the floor applies to the next tick's interval.
    FreezeEnemyTime = NormalEnemyTime * kFreezeFactor;
    EnemyTime = Freezetime > kFreezeSlowdownEnds ? FreezeEnemyTime : NormalEnemyTime;
    if (NormalEnemyTime < kLowestEnemyTime) {
        NormalEnemyTime = kLowestEnemyTime;
    }
    if (Freeze == 1) {
        Freeze = 0;
        Freezetime = kPowerUpTime;
        FreezeEnemy = 1;
        Show(FreezeBar, true);
    } else if (Freezetime == kPowerUpTime) {
        FreezeEnemy = 1;
        Show(FreezeBar, true);
    } else if (Freezetime <= 0) {
        FreezeEnemy = 0;
        Show(FreezeBar, false);
    }
}

void Score::RunCelebration(float dt) {
    if (ScoreAchieved == 1) {
        if (timerS > 0) {
            timerS -= dt;
        } else {
            ScoreAchieved = 2;
        }
        if (HScoreTimer > 0) {
            HScoreTimer -= dt;
        } else {
            const float x = engine::Random::Range(-5.0f, 5.0f);
            SpawnIfSet(world(), S_UP_Effect, {x, 4, 0});
            HScoreTimer = kSparkleEvery;
        }
    } else if (ScoreAchieved == 0) {
        if (GameSaveLoad::scoreValue > highscore) {
            Show(UI_Elements, false);
            Invoke("UI_On", kDisplayHiddenTime);
            timerS = kCelebrationTime;
            ScoreAchieved = 1;
            SpawnIfSet(world(), Score_UP, {0, 3.8f, 0});
        }
    }
}

void Score::ScoreLevelUp() {
    NormalEnemyTime -= kEnemyTimePerLevel;
    LevelUpTimer = kLevelUpCooldown;
    SpawnIfSet(world(), L_UP, {0, -1, 0});
    Wrapping::Increase(PlayerLevel, 1);
    AudioManager::PlayIn(world(), "LevelUp");
}

void Score::UI_On() {
    Show(UI_Elements, true);
}

void Score::Increment() {
    ScoreAchieved = 0;
}
