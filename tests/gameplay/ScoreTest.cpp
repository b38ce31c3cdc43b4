// The score keeper on a small heads-up display built in code: the score steps, the level-up
// button and its cooldown, the three power-up timers with their bars, the spawn interval, the
// grace period and the new-record celebration; then the level-up popup and the high-score
// label beside it.

#include "gameplay/Score.h"
#include "engine/core/Entity.h"
#include "gameplay/HighScore.h"
#include "gameplay/L_UP.h"
#include "gameplay/Player.h"
#include "state/GameSaveLoad.h"

#include "engine/base/Random.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/render/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

// 1/64 s is exact in binary, so the tick on which a timer passes a bound is known exactly.
constexpr float kDt = 1.0f / 64;

// The members are public because the power-up table's lambdas reach them through a ScoreTest
// reference, which protected access would not allow from the derived test class.
class ScoreTest : public testing::Test {
public:
    // Score keeps its mailboxes, level and timers partly in statics that outlive the world, so
    // each test begins and ends with a reset.
    void SetUp() override {
        engine::ClassRegistry::Instance().ResetStatics();
        engine::Random::Seed(7);
    }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }

    // Creates the entity under hud, so StartRun has to set hud first. The entity comes back
    // through the reference so that a test can check whether it is active; the component stays
    // owned by the entity.
    template <class T> T* Ui(const std::string& name, engine::Entity*& entity) {
        entity = &world.CreateEntity(name, hud);
        return entity->Add<T>();
    }
    template <class T> T* Ui(const std::string& name) {
        engine::Entity* unused = nullptr;
        return Ui<T>(name, unused);
    }

    // Builds the display and the score keeper; `bestAtStart` is the registry's best score when
    // the run begins.
    void StartRun(int64_t bestAtStart = 0) {
        GameSaveLoad::highScoreL = bestAtStart;
        hud = &world.CreateEntity("UI_Elements");
        // The keeper is wired completely while the unique_ptr still owns it, because adding it to
        // an entity already starts a run.
        auto score = std::make_unique<Score>();
        score->UI_Elements = hud;
        score->score2 = Ui<engine::Label>("score2");
        score->LevelText = levelText = Ui<engine::Label>("LevelText");
        score->high_scoretext = Ui<engine::Label>("high_scoretext");
        // Ui fills doublerBar as a side effect, so the line that stores it in TimeBar2x must come
        // after this one. The shield and freeze bars depend on the same order.
        score->BarImage = doublerFill = Ui<engine::FilledImage>("BarImage", doublerBar);
        score->TimeBar2x = doublerBar;
        score->ShieldBarImage = shieldFill = Ui<engine::FilledImage>("ShieldBarImage", shieldBar);
        score->ShieldBar = shieldBar;
        // Created outside hud, as is the keeper's entity below, so neither is a child of the
        // display that the celebration hides.
        score->ShieldObject = shieldObject = &world.CreateEntity("ShieldObject");
        score->FreezeBarImage = freezeFill = Ui<engine::FilledImage>("FreezeBarImage", freezeBar);
        score->FreezeBar = freezeBar;
        score->LevelBarImage = levelFill = Ui<engine::FilledImage>("LevelBarImage");
        score->LevelUpButton = button = Ui<engine::Button>("LevelUpButton");
        // The three templates are empty. Their copies carry the template's name, which is what
        // Count looks for, and have no behaviour that would remove them, so a count is the total
        // spawned so far.
        world.CreateTemplate("LevelPopup");
        world.CreateTemplate("Banner");
        world.CreateTemplate("Sparkle");
        score->L_UP = engine::TemplateRef("LevelPopup");
        score->Score_UP = engine::TemplateRef("Banner");
        score->S_UP_Effect = engine::TemplateRef("Sparkle");
        keeperEntity = &world.CreateEntity("Score");
        // Ownership moves to the entity here; keeper is a plain pointer that is valid only while
        // that entity lives.
        keeper = static_cast<Score*>(keeperEntity->AddComponent(std::move(score)));
        // The button finds its handler by class and method name, so renaming ScoreLevelUp means
        // changing this string too.
        button->onClick.push_back({keeperEntity, "Score", "ScoreLevelUp"});
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Frame(kDt);
        }
    }
    // Frames until `done` holds; the number of frames run, or -1 after `limit`.
    int FramesUntil(const std::function<bool()>& done, int limit = 10000) {
        // The frame runs before the test, so a condition that already holds still costs one frame
        // and the result is never 0.
        for (int i = 1; i <= limit; ++i) {
            world.Frame(kDt);
            if (done()) {
                return i;
            }
        }
        return -1;
    }
    int Count(const std::string& name) {
        int count = 0;
        world.ForEachLive([&](engine::Entity& e) { count += e.name == name ? 1 : 0; });
        return count;
    }

    engine::World world{engine::SceneLoader::Files()};
    engine::Entity* hud = nullptr;
    engine::Entity* keeperEntity = nullptr;
    Score* keeper = nullptr;
    engine::Label* levelText = nullptr;
    engine::Entity *doublerBar = nullptr, *shieldBar = nullptr, *freezeBar = nullptr;
    engine::Entity* shieldObject = nullptr;
    engine::FilledImage *doublerFill = nullptr, *shieldFill = nullptr, *freezeFill = nullptr;
    engine::FilledImage* levelFill = nullptr;
    engine::Button* button = nullptr;
};

// Has no null checks: the name must belong to an existing entity that carries a Label.
std::string Text(engine::World& world, const std::string& name) {
    return world.FindByName(name)->Get<engine::Label>()->text;
}

TEST_F(ScoreTest, ScoreStepsStartAfterFiveSecondsAndComeJustOverAThirdOfASecondApart) {
    GameSaveLoad::scoreValue = 999; // left over from the last run
    StartRun(1234567);
    world.Frame(kDt); // the first tick
    EXPECT_EQ(GameSaveLoad::scoreValue, 0);
    EXPECT_EQ(Text(world, "LevelText"), "x1");
    EXPECT_EQ(Text(world, "high_scoretext"), engine::NumberFormat::Thousands(1234567));
    // The separator depends on the user's settings, so it is asked for instead of written as a
    // comma. Unlike the check above, this one also proves where the digits are grouped.
    EXPECT_EQ(Text(world, "high_scoretext"), "1" + engine::NumberFormat::UserSeparator() + "234" +
                                                 engine::NumberFormat::UserSeparator() + "567");

    // -5 + n/64 > 0.3 first holds on tick 340: 5.3 s after the first tick, give or take a tick.
    Frames(338);
    EXPECT_EQ(GameSaveLoad::scoreValue, 0);
    world.Frame(kDt);
    EXPECT_EQ(GameSaveLoad::scoreValue, 1);
    // The timer restarts from 0 and must pass 0.3: 20 ticks (0.3125 s) per step.
    Frames(19);
    EXPECT_EQ(GameSaveLoad::scoreValue, 1);
    world.Frame(kDt);
    EXPECT_EQ(GameSaveLoad::scoreValue, 2);
    EXPECT_EQ(Text(world, "score2"), "1"); // the label shows the value of the tick's start
    world.Frame(kDt);
    EXPECT_EQ(Text(world, "score2"), "2");
}

TEST_F(ScoreTest, EachStepAddsTheLevelAndTheMultiplierTextFollowsIt) {
    struct Case {
        int32_t playerLevel;
        bool doubled;
        int64_t perStep;
        const char* text;
    };
    // A step adds the player level, doubled while the doubler runs: level 5 gives 5, or 10 when
    // doubled, and 499 doubled gives 998.
    for (const Case& c : {Case{1, false, 1, "x1"}, Case{5, false, 5, "x5"},
                          Case{5, true, 10, "x10"}, Case{499, true, 998, "x998"}}) {
        SCOPED_TRACE(c.text);
        // Four runs share one fixture, so the statics are reset by hand, the old entities are
        // destroyed and a frame passes before StartRun builds the same names again.
        engine::ClassRegistry::Instance().ResetStatics();
        world.ForEachLive([&](engine::Entity& e) { world.Destroy(e); });
        world.Frame(kDt);
        StartRun();
        world.Frame(kDt);
        // Set after StartRun, because creating the keeper puts the level back to 1 and empties the
        // doubler's mailbox.
        Score::PlayerLevel = c.playerLevel;
        Score::Scorex2 = c.doubled ? 1 : 0;
        // With the first tick this makes 340, the tick of the first step. The next 20 ticks then
        // hold exactly one step, which is the one measured.
        Frames(339);
        const int64_t before = GameSaveLoad::scoreValue;
        Frames(20);
        EXPECT_EQ(GameSaveLoad::scoreValue - before, c.perStep);
        EXPECT_EQ(Score::level, c.perStep);
        EXPECT_EQ(levelText->text, c.text);
        EXPECT_FLOAT_EQ(levelText->fontSize, c.doubled ? 30 : 28);
    }
}

TEST_F(ScoreTest, TheScoreAndTheLevelWrapInsteadOfOverflowing) {
    StartRun();
    world.Frame(kDt);
    // Set after the first tick, since a new run begins with a score of 0. Adding 5 to 2^63 - 2
    // gives 2^63 + 3, which wraps to the minimum plus 3.
    GameSaveLoad::scoreValue = std::numeric_limits<int64_t>::max() - 1;
    Score::PlayerLevel = 5;
    Frames(339); // the first step
    EXPECT_EQ(GameSaveLoad::scoreValue, std::numeric_limits<int64_t>::min() + 3);

    Score::PlayerLevel = std::numeric_limits<int32_t>::max();
    Score::Scorex2 = 1;
    // Two ticks leave time for the doubler to be taken from its mailbox and the level to follow,
    // and are far too few for another score step.
    Frames(2);
    EXPECT_EQ(Score::level, -2) << "2 x (2^31 - 1), modulo 2^32";
}

TEST_F(ScoreTest, TheLevelUpButtonIsLockedFifteenSecondsThenTwentyFiveAfterEachPress) {
    StartRun();
    // A low record, so that the press below can be seen to raise it to 2.
    GameSaveLoad::MaxLevel = 1;
    world.Frame(kDt);
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(button->Click());
    EXPECT_EQ(Score::PlayerLevel, 1);

    // 15 s = 960 ticks run the timer to 0; the tick after unlocks.
    Frames(959);
    EXPECT_FALSE(button->interactable);
    world.Frame(kDt);
    EXPECT_TRUE(button->interactable);
    EXPECT_FLOAT_EQ(levelFill->fillAmount, 0);

    EXPECT_TRUE(button->Click());
    EXPECT_EQ(Score::PlayerLevel, 2);
    // Each level-up takes 0.013 s off the normal spawn interval, which starts at 4 s.
    EXPECT_FLOAT_EQ(keeper->NormalEnemyTime, 4 - 0.013f);
    EXPECT_EQ(Count("LevelPopup"), 1);
    const engine::Entity* popup = nullptr;
    world.ForEachLive([&](engine::Entity& e) { popup = e.name == "LevelPopup" ? &e : popup; });
    EXPECT_FLOAT_EQ(popup->Position().x, 0);
    EXPECT_FLOAT_EQ(popup->Position().y, -1);

    world.Frame(kDt);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(Score::level, 2);
    EXPECT_EQ(GameSaveLoad::MaxLevel, 2);
    EXPECT_FLOAT_EQ(levelFill->fillAmount, 1) << "full for the first 10 s of the 25";
    Frames(64 * 15);
    // The bar shows the remaining time over 15 s, capped at full. After 961 ticks about 9.98 s of
    // the 25 are left, so it reads about 0.666.
    EXPECT_NEAR(levelFill->fillAmount, 10.0f / 15, 0.01f);
    // This brings the count since the press to 1599 ticks, just short of the 1600 that make 25 s.
    // The two frames after the check pass the end and unlock the button.
    Frames(64 * 10 - 2);
    EXPECT_FALSE(button->interactable);
    Frames(2);
    EXPECT_TRUE(button->interactable);

    // From level 500 on the button stays locked.
    Score::PlayerLevel = 500;
    world.Frame(kDt);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(GameSaveLoad::MaxLevel, 500);
}

TEST_F(ScoreTest, TheSpawnIntervalFallsPerLevelUpNeverStaysUnderOneAndSlowsDuringAFreeze) {
    StartRun();
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(Score::EnemyTime, 4);
    // Called directly, which bypasses the button and its cooldown.
    keeper->ScoreLevelUp();
    keeper->ScoreLevelUp();
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(Score::EnemyTime, 4 - 2 * 0.013f);

    // 1.005 - 0.013 = 0.992, just under the floor. The low value is published for one tick and the
    // next tick lifts it to 1.
    keeper->NormalEnemyTime = 1.005f;
    keeper->ScoreLevelUp();
    world.Frame(kDt);
    EXPECT_LT(Score::EnemyTime, 1) << "for one tick";
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(Score::EnemyTime, 1);

    // A freeze: 1.5 times the interval while more than 2 s remain, enemies frozen to the end.
    Score::Freeze = 1;
    world.Frame(kDt);
    EXPECT_EQ(Score::Freeze, 0);
    EXPECT_EQ(Score::FreezeEnemy, 1);
    EXPECT_TRUE(freezeBar->activeSelf());
    world.Frame(kDt);
    EXPECT_FLOAT_EQ(Score::EnemyTime, 1.5f);
    // Now 1151 ticks have passed since the pickup was taken, leaving about 2.02 s of the 20, so
    // the slower interval still holds. Two more ticks leave about 1.98 s and it ends.
    Frames(64 * 18 - 2);
    EXPECT_FLOAT_EQ(Score::EnemyTime, 1.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(Score::EnemyTime, 1);
    EXPECT_EQ(Score::FreezeEnemy, 1);
    // Brings the total to 1282 ticks, two past the 1280 that make 20 s.
    Frames(64 * 2 + 1);
    EXPECT_EQ(Score::FreezeEnemy, 0);
    EXPECT_FALSE(freezeBar->activeSelf());
}

TEST_F(ScoreTest, EachPickupStartsATwentySecondTimerThatASecondPickupRestarts) {
    // Bars, fills and timers are fetched through functions because the table is built before
    // StartRun, when the fixture's pointers are still null. The flags are statics, so their
    // addresses can be taken at once.
    struct PowerUp {
        const char* name;
        int32_t* flag;
        std::function<float(ScoreTest&)> remaining;
        std::function<engine::Entity*(ScoreTest&)> bar;
        std::function<engine::FilledImage*(ScoreTest&)> fill;
    };
    const PowerUp powerUps[] = {
        {"doubler", &Score::Scorex2, [](ScoreTest& t) { return t.keeper->ScoreMultiply; },
         [](ScoreTest& t) { return t.doublerBar; }, [](ScoreTest& t) { return t.doublerFill; }},
        {"shield", &Score::Shield, [](ScoreTest&) { return Score::Shieldtime; },
         [](ScoreTest& t) { return t.shieldBar; }, [](ScoreTest& t) { return t.shieldFill; }},
        {"freeze", &Score::Freeze, [](ScoreTest& t) { return t.keeper->Freezetime; },
         [](ScoreTest& t) { return t.freezeBar; }, [](ScoreTest& t) { return t.freezeFill; }},
    };
    StartRun();
    world.Frame(kDt);
    for (const PowerUp& p : powerUps) {
        SCOPED_TRACE(p.name);
        EXPECT_FALSE(p.bar(*this)->activeSelf());
        *p.flag = 1;
        world.Frame(kDt);
        EXPECT_EQ(*p.flag, 0) << "the mailbox is emptied";
        EXPECT_FLOAT_EQ(p.remaining(*this), 20);
        EXPECT_TRUE(p.bar(*this)->activeSelf());

        // 640 ticks use up half of the 20 s, hence the half-full bar.
        Frames(64 * 10);
        EXPECT_NEAR(p.fill(*this)->fillAmount, 0.5f, 0.01f);
        *p.flag = 1;
        world.Frame(kDt);
        EXPECT_FLOAT_EQ(p.remaining(*this), 20) << "restarted, not stacked";

        // 1279 of 1280 ticks leave 1/64 s, so the bar must still show. Two more go one tick past
        // the end, which is why the remaining time is checked as at most 0 and not as exactly 0.
        Frames(64 * 20 - 1);
        EXPECT_TRUE(p.bar(*this)->activeSelf());
        Frames(2);
        EXPECT_LE(p.remaining(*this), 0);
        EXPECT_FALSE(p.bar(*this)->activeSelf());
        EXPECT_FLOAT_EQ(p.fill(*this)->fillAmount, 0);
    }
}

TEST_F(ScoreTest, TheDoublerFlickersTheMultiplierAndTheShieldShowsItsVisual) {
    StartRun();
    world.Frame(kDt);
    Score::Scorex2 = 1;
    Score::Shield = 1;
    world.Frame(kDt);
    EXPECT_EQ(Score::multiple, 2);
    EXPECT_TRUE(shieldObject->activeSelf());
    world.Frame(kDt);
    // Flickering is shown by two ticks in a row giving different colours, while alpha stays at 1.
    const engine::Color first = levelText->color;
    world.Frame(kDt);
    EXPECT_FALSE(levelText->color == first);
    EXPECT_FLOAT_EQ(levelText->color.a, 1);

    Frames(64 * 20);
    EXPECT_EQ(Score::multiple, 1);
    EXPECT_TRUE(levelText->color == engine::Color::White());
    EXPECT_FALSE(shieldObject->activeSelf());
}

TEST_F(ScoreTest, CreationStartsARunAfreshButKeepsTheGraceCountdown) {
    // Dirty values are set before the keeper exists, and the checks after StartRun come before any
    // frame, so it is creation itself that must clear them.
    Score::PlayerLevel = 9;
    Score::multiple = 2;
    Score::Shield = 1;
    Score::Shieldtime = 7;
    Score::Freeze = 1;
    Score::Scorex2 = 1;
    Score::CantDie = 0.5f;
    Score::FreezeEnemy = 1;
    StartRun();
    EXPECT_EQ(Score::PlayerLevel, 1);
    EXPECT_EQ(Score::multiple, 1);
    EXPECT_EQ(Score::Shield + Score::Freeze + Score::Scorex2, 0);
    EXPECT_FLOAT_EQ(Score::Shieldtime, 0);
    EXPECT_FLOAT_EQ(Score::CantDie, 0.5f);
    EXPECT_EQ(Score::FreezeEnemy, 1) << "left for the first tick to clear";

    // The ship is unkillable through the tick that runs the grace out, and not after.
    const int ticks = FramesUntil([] { return Score::CantDie <= 0; });
    // 0.5 s is exactly 32 ticks of 1/64 s.
    EXPECT_EQ(ticks, 32);
    EXPECT_TRUE(Player::CannotDie);
    world.Frame(kDt);
    EXPECT_FALSE(Player::CannotDie);
    EXPECT_EQ(Score::FreezeEnemy, 0);
}

TEST_F(ScoreTest, PassingAStartOfRunBestAboveOneHundredCelebratesOnce) {
    StartRun(150);
    world.Frame(kDt);
    // One more than the best at the start. No score step falls before tick 340, so it stays at 151
    // while the test waits.
    GameSaveLoad::scoreValue = 151;
    Frames(64 * 5 - 2);
    EXPECT_EQ(Count("Banner"), 0) << "not armed before 5 s";
    EXPECT_EQ(keeper->ScoreAchieved, 5);

    // The wait so far is 319 ticks, one short of 5 s, so four more frames are ample for the
    // banner. The result is not needed, as the assert below catches a timeout.
    FramesUntil([&] { return Count("Banner") > 0; }, 4);
    ASSERT_EQ(Count("Banner"), 1);
    EXPECT_FALSE(hud->activeSelf());
    const double start = world.time().time;
    int sparkles = 0;
    // Bounded in frames too: a clock that stopped would otherwise hold the loop for ever.
    for (int frame = 0; frame < 13 * 64 && world.time().time - start < 12; ++frame) {
        world.Frame(kDt);
        sparkles = Count("Sparkle");
        // Checked only up to 9.9 s, so that the exact tick on which the display returns does not
        // matter.
        if (world.time().time - start < 9.9) {
            EXPECT_FALSE(hud->activeSelf());
        }
    }
    EXPECT_TRUE(hud->activeSelf()) << "the display returns after 10 s";
    // A sparkle every 0.3 s (plus a tick) for 8 s.
    EXPECT_GE(sparkles, 24);
    EXPECT_LE(sparkles, 28);
    EXPECT_EQ(keeper->ScoreAchieved, 2);
    // A score far above the record, given another second, must start nothing new.
    GameSaveLoad::scoreValue = 100000;
    Frames(64);
    EXPECT_EQ(Count("Banner"), 1);
    EXPECT_EQ(Count("Sparkle"), sparkles);
}

TEST_F(ScoreTest, ABestOfOneHundredOrLessIsNeverCelebrated) {
    // 100 is the limit itself and must not count. The 8 s wait runs well past the 5 s after which
    // a celebration could start.
    StartRun(100);
    world.Frame(kDt);
    GameSaveLoad::scoreValue = 5000;
    Frames(64 * 8);
    EXPECT_EQ(Count("Banner") + Count("Sparkle"), 0);
    EXPECT_TRUE(hud->activeSelf());
}

TEST_F(ScoreTest, TheScoreKeeperRunsWithoutItsDisplay) {
    auto& bare = world.CreateEntity("Score");
    bare.Add<Score>();
    // Set after the keeper is added, because its creation empties the mailboxes. Every display
    // reference is null here, so each pickup and the level-up must cope without bars, labels or
    // templates.
    Score::Scorex2 = Score::Shield = Score::Freeze = 1;
    world.Frame(kDt);
    static_cast<Score*>(bare.Get<Score>())->ScoreLevelUp();
    // 385 ticks in total, past the first score step at tick 340 but well within the doubler's 20
    // s.
    Frames(64 * 6);
    EXPECT_EQ(Score::multiple, 2);
    EXPECT_GT(GameSaveLoad::scoreValue, 0);
}

// Reuses the world and helpers but never calls StartRun, so no score keeper runs to overwrite the
// scores that the label test sets by hand.
class PopupAndLabelTest : public ScoreTest {};

TEST_F(PopupAndLabelTest, TheLevelUpPopupFlickersAndGrowsForTwoSecondsThenVanishes) {
    engine::Entity& templ = world.CreateTemplate("Popup");
    // Black on the template, so that white right after Spawn, before any frame, shows the popup
    // sets its own colour when created.
    templ.Add<engine::WorldText>()->color = engine::Color::Black();
    templ.Add<L_UP>();
    engine::Entity* popup = world.Spawn(engine::TemplateRef("Popup"), {0, -1, 0});
    ASSERT_NE(popup, nullptr);
    auto* text = popup->Get<engine::WorldText>();
    EXPECT_TRUE(text->color == engine::Color::White());
    // Turns false once the entity is gone, which the plain popup pointer cannot tell.
    engine::EntityRef ref(popup);

    world.Frame(kDt);
    EXPECT_FLOAT_EQ(popup->LocalScale().x, 1 + kDt);
    EXPECT_FLOAT_EQ(text->color.a, 1);
    const engine::Color first = text->color;
    // 127 ticks in total; the scale grows by the tick length each time, to about 2.984.
    Frames(126);
    EXPECT_FALSE(text->color == first);
    EXPECT_NEAR(popup->LocalScale().y, 1 + 127 * kDt, 1e-4);
    // Tick 128 makes exactly 2 s, with no rounding since 1/64 is exact. The popup goes only when
    // its time falls below 0, on tick 129.
    Frames(1); // time reaches exactly 0: still shown
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(PopupAndLabelTest, TheHighScoreLabelShowsTheBestOrTheNewHigh) {
    auto& entity = world.CreateEntity("HighScoreLabel");
    auto* label = entity.Add<engine::Label>();
    entity.Add<HighScore>();
    const std::string sep = engine::NumberFormat::UserSeparator();
    struct Case {
        int64_t score, best;
        std::string text;
    };
    // A score equal to the best still shows the old record; only a higher one switches to "New
    // High" and shows the score itself.
    for (const Case& c :
         {Case{0, 0, "High Score:  0"}, Case{10, 5000, "High Score:  5" + sep + "000"},
          Case{5000, 5000, "High Score:  5" + sep + "000"},
          Case{1234567, 5000, "New High:  1" + sep + "234" + sep + "567"}}) {
        SCOPED_TRACE(c.text);
        GameSaveLoad::scoreValue = c.score;
        GameSaveLoad::highScoreL = c.best;
        world.Frame(kDt);
        EXPECT_EQ(label->text, c.text);
    }
}

} // namespace
