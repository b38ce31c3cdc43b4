// The four enemy kinds as one table: toughness and rewards fixed at creation, hits and the
// kill with its counters, popups and camera shake, ramming the ship, the flight and its band,
// the health bar; then the formation root and its spawn points.

#include "enemies/ColourEnemy.h"
#include "enemies/EnemyGroup.h"
#include "enemies/Instantiate.h"
#include "engine/base/Random.h"
#include "engine/core/Animator.h"
#include "engine/core/Body.h"
#include "engine/core/CircleCollider.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/World.h"
#include "engine/core/WorldText.h"
#include "feedback/Shake.h"
#include "gameplay/PauseMenu.h"
#include "gameplay/Player.h"
#include "gameplay/Score.h"
#include "state/GameSaveLoad.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

using engine::Entity;
using engine::Vec3;

namespace {

// Serves both as the fixed step and as the length of a frame, so the two clocks advance together
// and times can be counted in frames: 50 of them make a second.
constexpr float kStep = 0.02f;

// What each kind should be; the reward columns are for level 3 with the doubler running.
struct RedBall {
    using Type = Enemy1;
    // The rewards follow from the health: 600 doubled is 1200, of which a tenth is the score, 120,
    // and a hundredth the coins, 12.
    static constexpr int32_t health3 = 600, score3x2 = 120, coins3x2 = 12;
    // The level is added to baseSpeed, giving 103 at level 3. barWidth is the bar's horizontal
    // scale at full health, and greenBelow the share of health under which the bar changes colour.
    static constexpr float baseSpeed = 100, barWidth = 1, greenBelow = 0.3f;
    // Concerns kills only; ramming the ship shakes the camera for all four kinds.
    static constexpr bool shakes = false;
    // Returns a reference to the static counter, so a test that calls it after a kill reads the
    // present value.
    static int64_t& Kills() { return GameSaveLoad::RedBallsL; }
    static std::array<int32_t*, 5> Tallies() {
        return {&PauseMenu::Red_1, &PauseMenu::Red_4, &PauseMenu::Red_5, &PauseMenu::Red_6,
                &PauseMenu::Red_7};
    }
};
struct BlueSquare {
    using Type = Enemy2;
    // The same sum as for the first kind: 2 x 1500 = 3000 gives 300 and 30.
    static constexpr int32_t health3 = 1500, score3x2 = 300, coins3x2 = 30;
    // Starting one lower than the first kind, this one reaches the speed cap of 350 one level
    // later, at 251 instead of 250.
    static constexpr float baseSpeed = 99, barWidth = 1, greenBelow = 0.3f;
    static constexpr bool shakes = false;
    static int64_t& Kills() { return GameSaveLoad::BlueSquaresL; }
    static std::array<int32_t*, 5> Tallies() {
        return {&PauseMenu::Blue_1, &PauseMenu::Blue_4, &PauseMenu::Blue_5, &PauseMenu::Blue_6,
                &PauseMenu::Blue_7};
    }
};
struct GreenTriangle {
    using Type = Enemy3;
    static constexpr int32_t health3 = 3000, score3x2 = 600, coins3x2 = 60;
    // The bar starts at half the scale of the first two kinds, so its width at half health is
    // 0.25.
    static constexpr float baseSpeed = 99, barWidth = 0.5f, greenBelow = 0.3f;
    static constexpr bool shakes = true;
    static int64_t& Kills() { return GameSaveLoad::GreenTrianglesL; }
    static std::array<int32_t*, 5> Tallies() {
        return {&PauseMenu::Green_1, &PauseMenu::Green_4, &PauseMenu::Green_5, &PauseMenu::Green_6,
                &PauseMenu::Green_7};
    }
};
struct YellowRectangle {
    using Type = Enemy4;
    static constexpr int32_t health3 = 6000, score3x2 = 1200, coins3x2 = 120;
    // The only kind whose bar waits until a fifth of the health before it turns green.
    static constexpr float baseSpeed = 99, barWidth = 0.5f, greenBelow = 0.2f;
    static constexpr bool shakes = true;
    static int64_t& Kills() { return GameSaveLoad::YellowRectanglesL; }
    static std::array<int32_t*, 5> Tallies() {
        return {&PauseMenu::Yellow_1, &PauseMenu::Yellow_4, &PauseMenu::Yellow_5,
                &PauseMenu::Yellow_6, &PauseMenu::Yellow_7};
    }
};

// Compared with one kind's own counter, this sum shows whether a kill was also booked to another
// kind.
int64_t AllKills() {
    return GameSaveLoad::RedBallsL + GameSaveLoad::BlueSquaresL + GameSaveLoad::GreenTrianglesL +
           GameSaveLoad::YellowRectanglesL;
}
// Adds up all twenty tallies, so one kill must give exactly 5. The sum is 64 bits wide because the
// tallies themselves may stand at the 32-bit limit.
int64_t AllTallies() {
    int64_t sum = 0;
    for (auto tallies : {RedBall::Tallies(), BlueSquare::Tallies(), GreenTriangle::Tallies(),
                         YellowRectangle::Tallies()}) {
        for (int32_t* t : tallies) {
            sum += *t;
        }
    }
    return sum;
}

// The ship's side of a contact.
class ShipProbe : public engine::Behaviour {
    CHROMA_COMPONENT(ShipProbe)
public:
    int contacts = 0;
    // Adds 1 for an enemy and 0 for anything else, so contacts with other objects do not blur the
    // count.
    void TriggerContact(Entity& other) override { contacts += other.tag == "Enemy"; }
};
CHROMA_REGISTER(ShipProbe)

class EnemyWorld : public testing::Test {
protected:
    void SetUp() override {
        // Score, counters and level live in statics that outlast a world, so each test has to
        // begin by putting them back; the expected figures count on level 1 and zero totals.
        engine::ClassRegistry::Instance().ResetStatics();
        world.time().fixedDeltaTime = kStep;
        world.CreateTemplate("Boom");
        // The popup templates need their text component now, because Make takes a pointer to it
        // from the template.
        world.CreateTemplate("ScoreText").Add<engine::WorldText>();
        world.CreateTemplate("CoinText").Add<engine::WorldText>();
        world.CreateTemplate("CoinDrop");
        Entity& camera = world.CreateEntity("Camera");
        camera.tag = "ScreenShake";
        cameraAnim = CamWithShakeClip(camera);
        camera.Add<Shake>()->camAnim = cameraAnim;
    }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }

    static engine::Animator* CamWithShakeClip(Entity& e) {
        auto* anim = e.Add<engine::Animator>();
        engine::AnimationClip clip;
        clip.name = "Shake";
        clip.trigger = "Shake";
        // At 0.02 a frame the clip lasts about 15 frames, so it is still the current one when a
        // test looks one or two frames after the trigger.
        clip.length = 0.3f;
        anim->clips.push_back(clip);
        return anim;
    }

    // Builds an enemy the way a scene would: a tagged entity with body and collider, a child for
    // the health bar, and the component with its references filled in. Health and rewards are
    // already set when it returns, before any frame has run, so the level and the doubler must be
    // set before the call.
    template <class E> E& Make(Vec3 at = {0, 0, 0}, float rotation = 0) {
        Entity& e = world.CreateEntity("Enemy");
        e.tag = "Enemy";
        e.SetPosition(at);
        e.SetRotation(rotation);
        auto* body = e.Add<engine::Body>();
        e.Add<engine::CircleCollider>()->radius = 0.3f;
        Entity& bar = world.CreateEntity("Health", &e);
        // The height of 0.1 differs from the width on purpose of the bar test, which checks that
        // only the width changes.
        bar.SetLocalScale({1, 0.1f});
        auto* picture = bar.Add<engine::SpriteDisplay>();
        picture->color = {1, 0, 0, 1};
        // All references are set before the component is handed over, so whatever runs when it is
        // added finds them in place.
        auto enemy = std::make_unique<E>();
        enemy->rb = body;
        enemy->Health = &bar;
        enemy->HBAR = picture;
        enemy->deathEffect = engine::TemplateRef("Boom");
        enemy->ScorePopup = engine::TemplateRef("ScoreText");
        enemy->CoinPopup = engine::TemplateRef("CoinText");
        enemy->CoinObject = engine::TemplateRef("CoinDrop");
        // These point at the texts inside the templates, not at those of a spawned popup.
        enemy->PopScore = world.FindTemplate("ScoreText")->Get<engine::WorldText>();
        enemy->PopCoin = world.FindTemplate("CoinText")->Get<engine::WorldText>();
        // The entity owns the component from here on; the returned reference is good only until
        // the enemy is destroyed.
        return *static_cast<E*>(e.AddComponent(std::move(enemy)));
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(kStep);
        }
    }
    // The pointers come in the world's own order and stay usable only while the entities live, so
    // tests ask again after a frame that may destroy some.
    std::vector<Entity*> Named(const std::string& name) {
        std::vector<Entity*> found;
        world.ForEachLive([&](Entity& e) {
            if (e.name == name) {
                found.push_back(&e);
            }
        });
        return found;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        world.ForEachLive([&](Entity& e) { names.push_back(e.name); });
        return names;
    }

    engine::World world{engine::SceneLoader::Files()};
    engine::Animator* cameraAnim = nullptr;
};

// Every test of this suite runs once for each description above. Its base class depends on the
// type parameter, which is why the bodies need this-> and the template keyword to reach Make.
template <class Kind> class EnemyKindTest : public EnemyWorld {};
using Kinds = testing::Types<RedBall, BlueSquare, GreenTriangle, YellowRectangle>;
TYPED_TEST_SUITE(EnemyKindTest, Kinds);

TYPED_TEST(EnemyKindTest, ToughnessRewardsAndSpeedAreFixedAtCreation) {
    using E = typename TypeParam::Type;
    Score::PlayerLevel = 3;
    Score::multiple = 2;
    E& enemy = this->template Make<E>();
    // A level-up and the end of the doubler after creation change nothing for this enemy.
    Score::PlayerLevel = 9;
    Score::multiple = 1;
    this->Frames(1);
    EXPECT_EQ(enemy.health, TypeParam::health3);
    EXPECT_EQ(enemy.n_score, TypeParam::score3x2);
    EXPECT_EQ(enemy.n_coins, TypeParam::coins3x2);
    EXPECT_EQ(enemy.n_health, TypeParam::health3);
    EXPECT_EQ(enemy.n_health2, TypeParam::health3);
    EXPECT_FLOAT_EQ(enemy.MaxHealth, TypeParam::health3);
    EXPECT_FLOAT_EQ(enemy.speed, TypeParam::baseSpeed + 3);

    // The speed stops at 350: the last level below the cap, the cap, and far beyond it.
    const int capLevel = 350 - static_cast<int>(TypeParam::baseSpeed);
    for (auto [level, speed] : {std::pair{capLevel - 1, 349.0f},
                                {capLevel, 350.0f},
                                {capLevel + 1, 350.0f},
                                {5000, 350.0f}}) {
        SCOPED_TRACE(level);
        Score::PlayerLevel = level;
        // Speed is fixed at creation, so every level needs an enemy of its own.
        E& fast = this->template Make<E>({0, -3, 0});
        this->Frames(1);
        EXPECT_FLOAT_EQ(fast.speed, speed);
    }
}

TYPED_TEST(EnemyKindTest, AKillPaysOnceIntoTheRunAndCountsForTheKindAlone) {
    using E = typename TypeParam::Type;
    Score::PlayerLevel = 3;
    Score::multiple = 2;
    // Starting from totals other than zero shows that the rewards are added and do not replace
    // what was there.
    GameSaveLoad::scoreValue = 1000;
    GameSaveLoad::CValue = 7;
    E& enemy = this->template Make<E>({1, 1, 0});
    this->Frames(1);

    // Leaves exactly 1, the smallest health that must survive; the next hit of 1 then tests the
    // other side of the border.
    enemy.TakeDamage(TypeParam::health3 - 1);
    EXPECT_EQ(enemy.health, 1);
    EXPECT_FLOAT_EQ(enemy.ColorTimer, 1);
    EXPECT_FALSE(enemy.entity().DestroyPending()) << "a hit that leaves 1 must not kill";
    EXPECT_EQ(GameSaveLoad::scoreValue, 1000);

    // Has to be read before the kill is carried out, as the enemy is gone after the next frame and
    // the popups are compared with this spot.
    const Vec3 at = enemy.entity().Position();
    enemy.TakeDamage(1);
    EXPECT_TRUE(enemy.entity().DestroyPending()) << "a hit that leaves exactly 0 kills";
    enemy.TakeDamage(10); // a second bullet of the same step
    enemy.Die();          // and the shielded ship touching the corpse
    // The three calls above may pay only once: the first books the kill, the other two must find
    // it already done.
    EXPECT_EQ(GameSaveLoad::scoreValue, 1000 + TypeParam::score3x2);
    EXPECT_EQ(GameSaveLoad::CValue, 7 + TypeParam::coins3x2);
    EXPECT_EQ(TypeParam::Kills(), 1);
    for (int32_t* tally : TypeParam::Tallies()) {
        EXPECT_EQ(*tally, 1);
    }
    EXPECT_EQ(AllKills(), 1) << "another kind's lifetime counter moved";
    EXPECT_EQ(AllTallies(), 5) << "another kind's tallies moved";

    // Carries out the pending destruction. The enemy reference is dead from here on, so the checks
    // below use only the world and the saved position.
    this->Frames(1);
    EXPECT_TRUE(this->Named("Enemy").empty());
    // Explosion, score popup, coin popup and coin object, in this order, where it died.
    const std::vector<std::string> left = {"Camera", "Boom", "ScoreText", "CoinText", "CoinDrop"};
    EXPECT_EQ(this->Names(), left);
    for (const char* name : {"Boom", "ScoreText", "CoinText", "CoinDrop"}) {
        SCOPED_TRACE(name);
        // Stops here when the popup is missing, since the next line takes the first element.
        ASSERT_EQ(this->Named(name).size(), 1u);
        const Vec3 p = this->Named(name)[0]->Position();
        EXPECT_FLOAT_EQ(p.x, at.x);
        EXPECT_FLOAT_EQ(p.y, at.y);
    }
    EXPECT_EQ(this->Named("ScoreText")[0]->template Get<engine::WorldText>()->text,
              "Score +" + std::to_string(TypeParam::score3x2));
    EXPECT_EQ(this->Named("CoinText")[0]->template Get<engine::WorldText>()->text,
              "Coins +" + std::to_string(TypeParam::coins3x2));
    // Compares two truth values, so a kind that should not shake the camera fails if it does.
    EXPECT_EQ(this->cameraAnim->CurrentClip() == "Shake", TypeParam::shakes);
}

TYPED_TEST(EnemyKindTest, RammingTheShipExplodesWithoutRewardAndTheShipStillHearsIt) {
    using E = typename TypeParam::Type;
    // A static ship with a collider and a probe in place of the real player code, so only the
    // enemy's side of the ramming is at work.
    auto ship = [&](Vec3 at) {
        Entity& s = this->world.CreateEntity("Ship");
        s.tag = "Player";
        s.SetPosition(at);
        s.template Add<engine::Body>()->kind = "static";
        s.template Add<engine::CircleCollider>();
        return s.template Add<ShipProbe>();
    };
    // Both creation orders, so whichever side the contact reaches first is covered.
    ShipProbe* first = ship({-4, 0, 0});
    this->template Make<E>({-4, 0, 0});
    this->template Make<E>({4, 0, 0});
    ShipProbe* second = ship({4, 0, 0});
    this->Frames(2);
    EXPECT_EQ(first->contacts, 1);
    EXPECT_EQ(second->contacts, 1);
    EXPECT_TRUE(this->Named("Enemy").empty());
    // One explosion for each enemy. A rewarded kill would add a second one, as the shielded ship's
    // test shows.
    EXPECT_EQ(this->Named("Boom").size(), 2u);
    EXPECT_TRUE(this->Named("ScoreText").empty());
    EXPECT_EQ(GameSaveLoad::scoreValue, 0);
    EXPECT_EQ(GameSaveLoad::CValue, 0);
    EXPECT_EQ(AllKills(), 0);
    EXPECT_EQ(AllTallies(), 0);
    EXPECT_EQ(this->cameraAnim->CurrentClip(), "Shake");
}

TYPED_TEST(EnemyKindTest, TheShieldedShipKillsARammerWithItsRewardsWhicheverSideHearsFirst) {
    using E = typename TypeParam::Type;
    // Five seconds of shield far outlast the two frames run below.
    Score::Shieldtime = 5;
    auto ship = [&](Vec3 at) {
        Entity& s = this->world.CreateEntity("Ship");
        s.tag = "Player";
        s.SetPosition(at);
        s.template Add<engine::Body>()->kind = "static";
        s.template Add<engine::CircleCollider>();
        s.template Add<Player>();
    };
    // Both creation orders: in one the ship hears the contact first, in the other the enemy.
    ship({-4, 0, 0});
    // Takes the number and not the enemy, which no longer exists when the totals are checked.
    const int32_t reward = this->template Make<E>({-4, 0, 0}).n_score;
    this->template Make<E>({4, 0, 0});
    ship({4, 0, 0});
    this->Frames(2);
    EXPECT_TRUE(this->Named("Enemy").empty());
    // Each enemy leaves its ram explosion and its death explosion, and pays once.
    EXPECT_EQ(this->Named("Boom").size(), 4u);
    EXPECT_EQ(this->Named("ScoreText").size(), 2u);
    EXPECT_EQ(GameSaveLoad::scoreValue, 2 * int64_t{reward});
    EXPECT_EQ(TypeParam::Kills(), 2);
    // The run goes on: the shield kept both contacts from ending the game.
    EXPECT_FALSE(PauseMenu::GameBeganToEnd);
    EXPECT_EQ(this->cameraAnim->CurrentClip(), "Shake");
}

TYPED_TEST(EnemyKindTest, TheHealthBarNarrowsTurnsGreenAndFades) {
    using E = typename TypeParam::Type;
    E& enemy = this->template Make<E>();
    this->Frames(1);
    Entity* bar = enemy.Health.Get();
    auto* picture = enemy.HBAR.Get();
    EXPECT_FLOAT_EQ(bar->LocalScale().x, TypeParam::barWidth);
    EXPECT_FLOAT_EQ(bar->LocalScale().y, 0.1f) << "only the width follows the health";
    EXPECT_NEAR(picture->color.a, 0.2f - kStep, 1e-6) << "faint after the first tick";

    const int32_t full = enemy.health;
    // Half the health must give half the bar, 0.5 or 0.25 depending on the kind.
    enemy.TakeDamage(full / 2);
    this->Frames(1);
    EXPECT_FLOAT_EQ(bar->LocalScale().x, TypeParam::barWidth / 2);
    // The hit sets the opacity to 1 and one frame takes off 0.02, leaving 0.98.
    EXPECT_NEAR(picture->color.a, 1 - kStep, 1e-6) << "lit right after a hit";
    EXPECT_EQ(picture->color.g, 0);

    // Just above the kind's threshold the bar keeps its colour; just below it turns green.
    enemy.health = static_cast<int32_t>(full * (TypeParam::greenBelow + 0.05f));
    this->Frames(1);
    EXPECT_EQ(picture->color.r, 1);
    EXPECT_EQ(picture->color.g, 0);
    enemy.health = static_cast<int32_t>(full * (TypeParam::greenBelow - 0.01f));
    // Sixty frames are 1.2 seconds, more than the one second a lit bar takes to fade.
    this->Frames(60);
    EXPECT_FLOAT_EQ(picture->color.r, 0.1222048f);
    EXPECT_EQ(picture->color.g, 1);
    EXPECT_EQ(picture->color.b, 0);
    // The last step may carry the opacity below zero, so the check does not ask for exactly 0.
    EXPECT_LE(picture->color.a, 0) << "faded out a second after the hit";
}

class EnemyFlightTest : public EnemyWorld {};

TEST_F(EnemyFlightTest, FliesAlongItsOwnLeftAxisAtHalfSpeedWhileFrozen) {
    Enemy1& straight = Make<Enemy1>({0, 0, 0});
    // Turned by 90 degrees, its own left points straight down, so the whole speed must appear in y
    // and none in x.
    Enemy1& turned = Make<Enemy1>({5, -1, 0}, 90);
    Frames(1);
    // Level 1: speed 101, times the fixed step.
    const float full = 101 * kStep;
    EXPECT_NEAR(straight.rb->Velocity().x, -full, 1e-5);
    EXPECT_NEAR(straight.rb->Velocity().y, 0, 1e-5);
    EXPECT_NEAR(turned.rb->Velocity().x, 0, 1e-5);
    EXPECT_NEAR(turned.rb->Velocity().y, -full, 1e-5);

    Score::FreezeEnemy = 1;
    Frames(2);
    // Frozen means half speed, not standstill: 2.02 drops to 1.01, and the full speed returns once
    // the value is back at 0.
    EXPECT_NEAR(straight.rb->Velocity().x, -full / 2, 1e-5);
    Score::FreezeEnemy = 0;
    Frames(2);
    EXPECT_NEAR(straight.rb->Velocity().x, -full, 1e-5);
}

TEST_F(EnemyFlightTest, IsHeldInsideTheEnemiesBand) {
    // Starts outside the band in height and off the plane in depth, to be corrected on both axes
    // at once.
    Enemy1& high = Make<Enemy1>({0, 2.4f, 3});
    // Turned by 180 degrees it flies to the right, so it tests the right edge and the lower limit
    // together.
    Enemy1& low = Make<Enemy1>({14.99f, -6, 0}, 180);
    Enemy1& left = Make<Enemy1>({-14.99f, 0, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(high.entity().Position().y, 2.2f) << "pulled down on its first fixed tick";
    EXPECT_EQ(high.entity().Position().z, 0);
    EXPECT_FLOAT_EQ(low.entity().Position().y, -4.4f);
    // Four seconds at about 2 units a second would carry an enemy some 8 units past the edge if
    // nothing held it.
    Frames(200);
    // Stopped at the left edge, still pushing left, until a border removes it.
    EXPECT_NEAR(left.entity().Position().x, -15, 101 * kStep * kStep + 1e-4);
    EXPECT_LT(left.rb->Velocity().x, 0);
    EXPECT_NEAR(low.entity().Position().x, 15, 101 * kStep * kStep + 1e-4);
}

TEST_F(EnemyFlightTest, RewardArithmeticWrapsIn32BitsAndCountersWrapAround) {
    // 2000 x 1073742 passes the 32-bit range; the product and the rewards wrap around.
    Score::PlayerLevel = 1073742;
    Enemy4& huge = Make<Enemy4>();
    EXPECT_EQ(huge.health, -2147483296);
    EXPECT_EQ(huge.n_score, -214748329) << "the quotient truncates toward zero";
    EXPECT_EQ(huge.n_coins, -21474832);
    Score::multiple = 2;
    Enemy4& doubled = Make<Enemy4>();
    EXPECT_EQ(doubled.n_score, 70) << "2 x health wraps to 704";
    EXPECT_EQ(doubled.n_coins, 7);

    Score::PlayerLevel = 1;
    Score::multiple = 1;
    Enemy1& red = Make<Enemy1>();
    Frames(1);
    // At level 1 this kind pays 20 points and 2 coins. The coins stand 1 below their limit, so
    // adding 2 lands on the minimum; the score stands 10 below, so 20 lands 9 above the minimum.
    GameSaveLoad::CValue = std::numeric_limits<int32_t>::max() - 1;
    GameSaveLoad::scoreValue = std::numeric_limits<int64_t>::max() - 10;
    GameSaveLoad::RedBallsL = std::numeric_limits<int64_t>::max();
    PauseMenu::Red_7 = std::numeric_limits<int32_t>::max();
    // Called without any damage before it, and still pays in full.
    red.Die();
    EXPECT_EQ(GameSaveLoad::CValue, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(GameSaveLoad::scoreValue, std::numeric_limits<int64_t>::min() + 9);
    EXPECT_EQ(GameSaveLoad::RedBallsL, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(PauseMenu::Red_7, std::numeric_limits<int32_t>::min());
}

class FormationTest : public EnemyWorld {};

TEST_F(FormationTest, TheRootGoesOnceItsLastChildIsGone) {
    // A root that never had a child counts as emptied and goes in its first frame, while the one
    // with a member stays.
    Entity& empty = world.CreateEntity("EmptyRoot");
    empty.Add<EnemyGroup>();
    Entity& root = world.CreateEntity("Root");
    root.Add<EnemyGroup>();
    Entity& child = world.CreateEntity("Member", &root);
    Frames(1);
    EXPECT_TRUE(Named("EmptyRoot").empty());
    EXPECT_EQ(Named("Root").size(), 1u);
    // Only marks the child; it still hangs on the root while the next frame runs, so the root
    // needs one frame more to notice.
    world.Destroy(child);
    Frames(1);
    EXPECT_EQ(Named("Root").size(), 1u) << "the child left only at the end of that frame";
    Frames(1);
    EXPECT_TRUE(Named("Root").empty());
}

TEST_F(FormationTest, SpawnPointsSendADrawnEnemyOnItsOwnAndTheFormationEmpties) {
    for (int i = 0; i < 4; ++i) {
        world.CreateTemplate("Kind" + std::to_string(i));
    }
    Entity& formation = world.CreateTemplate("Formation");
    formation.Add<EnemyGroup>();
    for (Vec3 offset : {Vec3{0, 1, 0}, Vec3{1, -1, 0}}) {
        // Made as a child of the template, so each formation spawned from it brings its own two
        // points.
        Entity& point = world.CreateEntity("Point", &formation);
        point.SetLocalPosition(offset);
        point.SetLocalRotation(30);
        auto* spawn = point.Add<Instantiate>();
        for (int i = 0; i < 4; ++i) {
            spawn->types.emplace_back("Kind" + std::to_string(i));
        }
    }
    // Draws the expected kinds first and then seeds again, so the spawn points meet the same
    // sequence. This holds only while each point draws once, with these bounds, in the order they
    // were added, and nothing else draws before them.
    engine::Random::Seed(11);
    const int firstDraw = engine::Random::Range(0, 3);
    const int secondDraw = engine::Random::Range(0, 3);
    engine::Random::Seed(11);
    world.Spawn(engine::TemplateRef("Formation"), {12, -2, 0}, 0);
    Frames(1);

    std::vector<Entity*> sent;
    world.ForEachLive([&](Entity& e) {
        if (e.name.starts_with("Kind")) {
            sent.push_back(&e);
        }
    });
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->name, "Kind" + std::to_string(firstDraw));
    EXPECT_EQ(sent[1]->name, "Kind" + std::to_string(secondDraw));
    // The sent enemy stands free of the formation; as its child it would keep the root alive and
    // this test's last step would fail.
    EXPECT_EQ(sent[0]->Parent(), nullptr);
    // The spawn position plus the point's offset: 12 + 0 and -2 + 1 for the first, 12 + 1 and -2 -
    // 1 for the second.
    EXPECT_FLOAT_EQ(sent[0]->Position().x, 12);
    EXPECT_FLOAT_EQ(sent[0]->Position().y, -1);
    EXPECT_FLOAT_EQ(sent[1]->Position().x, 13);
    EXPECT_FLOAT_EQ(sent[1]->Position().y, -3);
    EXPECT_FLOAT_EQ(sent[1]->Rotation(), 30);
    EXPECT_TRUE(Named("Point").empty()) << "spent spawn points leave the formation";
    // The points left during the frame before, so the root now finds itself without children and
    // goes.
    Frames(1);
    EXPECT_TRUE(Named("Formation").empty());
    // The enemies outlive their formation. Both draws may pick the same kind, in which case two
    // entities carry the name.
    EXPECT_EQ(Named(sent[0]->name).size(), sent[0]->name == sent[1]->name ? 2u : 1u);
}

} // namespace
