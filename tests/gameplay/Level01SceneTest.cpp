// The play scene as data: it loads and runs without a warning, every entity that the run's
// behaviours, buttons and scripts name is there with the right kind of component, every
// template that a field names loads cleanly, every picture it asks for exists, each colour's row
// finds its bullet, enemy, pictures and shop button here, the sound table holds the game's
// eleven sounds, the camera shows the play area with the display above it, and the pause and end
// panels fit on the screen, and the pause panel's buttons stay clear of the advert banner shown
// with it.

#include "engine/ads/AdCard.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/Animator.h"
#include "engine/core/Body.h"
#include "engine/core/Button.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Collider.h"
#include "engine/core/FilledImage.h"
#include "engine/core/Label.h"
#include "engine/core/Panel.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/UiImage.h"
#include "engine/core/UiInput.h"
#include "engine/core/UiRect.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/render/PictureLibrary.h"
#include "feedback/AudioManager.h"
#include "feedback/RemoveEffect.h"
#include "gameplay/Colours.h"
#include "gameplay/PauseMenu.h"
#include "gameplay/Player.h"
#include "gameplay/Score.h"
#include "state/GameSaveLoad.h"
#include "tests/support/GameFolders.h"
#include "tests/support/SceneTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::EachInTree;
using testsupport::TemplateNames;
using testsupport::Warnings;

// Every picture shown in the tree.
std::set<std::string> PicturesIn(const engine::Entity& root) {
    std::set<std::string> pictures;
    EachInTree(root, [&](const engine::Entity& e) {
        if (const auto* sprite = e.Get<engine::SpriteDisplay>()) {
            pictures.insert(sprite->picture);
        }
    });
    return pictures;
}

class Level01SceneTest : public testsupport::GameFolders {
protected:
    Level01SceneTest() : GameFolders(CHROMA_SOURCE_DIR) {}
    void SetUp() override {
        GameFolders::SetUp();
        const engine::Outcome loaded = world_->LoadSceneNow("Level01");
        ASSERT_TRUE(loaded) << loaded.error().Message();
    }
    void TearDown() override {
        // The run's registry saves as it goes: while the folders are still the test's own.
        world_.reset();
        GameFolders::TearDown();
    }

    // The entity of that name; a missing one ends the test with a failure.
    engine::Entity& Named(const std::string& name) {
        engine::Entity* e = world_->FindByName(name);
        if (!e) {
            throw std::runtime_error("no entity named \"" + name + "\"");
        }
        return *e;
    }

    // Every scene entity and every template that a field of the scene (or of a template) names.
    std::vector<const engine::Entity*> SceneAndTemplateRoots() {
        std::vector<const engine::Entity*> roots;
        world_->ForEachLive([&](engine::Entity& e) {
            if (!e.Parent()) {
                roots.push_back(&e);
            }
        });
        std::set<std::string> seen;
        for (size_t i = 0; i < roots.size(); ++i) {
            TemplateNames names;
            EachInTree(*roots[i], [&](const engine::Entity& e) {
                for (const auto& c : e.Components()) {
                    c->Fields(names);
                }
            });
            for (const std::string& name : names.names) {
                if (seen.insert(name).second) {
                    if (engine::Entity* t = world_->FindTemplate(name)) {
                        roots.push_back(t);
                    } else {
                        ADD_FAILURE() << "template \"" << name << "\" does not load";
                    }
                }
            }
        }
        return roots;
    }

    std::unique_ptr<engine::World> world_ =
        std::make_unique<engine::World>(engine::SceneLoader::Files());
};

TEST_F(Level01SceneTest, LoadsAndRunsWithoutAWarning) {
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    // Animation tracks and events are checked when their clips play; the entry, the countdown
    // and the shake all play within the first seconds, the panels' clips when shown.
    for (int frame = 0; frame < 120; ++frame) {
        world_->Frame(1.0f / 60);
    }
    Named("pauseUI").SetActive(true);
    Named("EndScreen").SetActive(true);
    for (const char* name : {"ButtonsTop", "ButtonsTop 2", "ButtonsTop 3", "ButtonsTop 4",
                             "TimeBar2x", "ShieldBar", "FreezeBar", "ShieldObject"}) {
        Named(name).SetActive(true);
    }
    Named("Main Camera").Get<engine::Animator>()->SetTrigger("Shake");
    Named("PauseFrame").Get<engine::Animator>()->SetTrigger("PauseAnimation");
    Named("Shop").Get<engine::Animator>()->SetTrigger("BulletAnim");
    for (int frame = 0; frame < 60; ++frame) {
        world_->Frame(1.0f / 60);
    }
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(Level01SceneTest, EveryTemplateAFieldNamesLoadsSpawnsAndRunsCleanly) {
    const auto roots = SceneAndTemplateRoots();
    std::set<std::string> templates;
    for (const engine::Entity* root : roots) {
        if (root->IsTemplate()) {
            templates.insert(root->name);
        }
    }
    for (const char* expected :
         {"BulletRed", "BulletBlue", "BulletGreen", "BulletYellow", "Muzzle", "DeadPlayer",
          "DeadParticle", "L_UP", "Score_UP", "S_UP_Effect", "Shield"}) {
        EXPECT_TRUE(templates.count(expected)) << expected;
    }
    // Templates the coming enemies and pickups name.
    for (const char* name : {"DamagePopup", "CoinPopup", "GemPopup", "Explosion"}) {
        EXPECT_NE(world_->FindTemplate(name), nullptr) << name;
        templates.insert(name);
    }
    for (const std::string& name : templates) {
        SCOPED_TRACE(name);
        EXPECT_NE(world_->Spawn(engine::TemplateRef(name), {0, -1, 0}), nullptr);
    }
    for (int frame = 0; frame < 30; ++frame) {
        world_->Frame(1.0f / 60);
    }
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    // Effects that nothing else removes carry a short lifetime, so none piles up; bullets are
    // tagged for the borders and have a body and a trigger shape to meet them with.
    for (const char* name :
         {"DeadParticle", "Score_UP", "S_UP_Effect", "Shield", "CoinPopup", "Explosion"}) {
        const auto* remove = world_->FindTemplate(name)->Get<RemoveEffect>();
        ASSERT_NE(remove, nullptr) << name;
        EXPECT_GT(remove->lifetime, 0) << name;
        EXPECT_LE(remove->lifetime, 8) << name;
    }
    for (const char* name : {"BulletRed", "BulletBlue", "BulletGreen", "BulletYellow"}) {
        const engine::Entity* bullet = world_->FindTemplate(name);
        EXPECT_EQ(bullet->tag, "Bullet") << name;
        EXPECT_NE(bullet->Get<engine::Body>(), nullptr) << name;
        EXPECT_NE(bullet->Get<engine::Collider>(), nullptr) << name;
    }
}

TEST_F(Level01SceneTest, TheBordersLeaveTheShieldsAlone) {
    // The ship flies in the top left corner of its area: the extra life's wave grows over the
    // borders there and still lives its whole 1.6 s, and the shield bubble on the ship stays.
    engine::Entity& ship = Named("Player");
    for (int frame = 0; frame < 120; ++frame) { // the ship's entry flight
        world_->Frame(1.0f / 60);
    }
    ship.SetPosition({-11, 5.5f, 0}); // held inside its area
    engine::Entity& bubble = Named("ShieldObject");
    bubble.SetActive(true);
    engine::Entity* wave = world_->Spawn(engine::TemplateRef("Shield"), ship.Position());
    ASSERT_NE(wave, nullptr);
    const engine::EntityRef waveRef(wave);
    const engine::EntityRef bubbleRef(&bubble);
    for (int frame = 0; frame < 93; ++frame) {
        world_->Frame(1.0f / 60);
    }
    EXPECT_NE(waveRef.Get(), nullptr) << "the wave went before its 1.6 s";
    EXPECT_NE(bubbleRef.Get(), nullptr);
}

TEST_F(Level01SceneTest, DecliningTheExtraLifeLeavesNoGapOnTheEndScreen) {
    Named("EndScreen").SetActive(true);
    engine::Entity& frame = Named("EndFrame");
    frame.SetLocalScale({1, 1}); // the frame's pop-in done
    auto box = [&](const char* name) { return Named(name).Get<engine::UiRect>()->ReferenceBox(); };
    const engine::UiBox offer = box("UseGems");
    const engine::UiBox frameBefore = box("EndFrame");
    const engine::UiBox rowBefore = box("Restart 2");
    const float margin = frameBefore.top + frameBefore.height - (rowBefore.top + rowBefore.height);
    ASSERT_GT(rowBefore.top, offer.top + offer.height);

    ASSERT_TRUE(Named("EndScreenUseGems").Get<engine::Button>()->Click());
    EXPECT_FALSE(Named("UseGems").activeSelf());
    for (const char* row : {"Restart 2", "Exit 2"}) {
        SCOPED_TRACE(row);
        EXPECT_FLOAT_EQ(box(row).top, offer.top + (frameBefore.height - box("EndFrame").height) / 2)
            << "the buttons take the offer's place";
    }
    const engine::UiBox frameAfter = box("EndFrame");
    const engine::UiBox rowAfter = box("Restart 2");
    EXPECT_FLOAT_EQ(frameAfter.top + frameAfter.height - (rowAfter.top + rowAfter.height), margin);
    EXPECT_LT(frameAfter.height, frameBefore.height);
}

TEST_F(Level01SceneTest, HasWhatEachColourRowNames) {
    engine::Entity* shipEntity = world_->FindWithTag("Player");
    ASSERT_NE(shipEntity, nullptr);
    const Player* ship = shipEntity->Get<Player>();
    ASSERT_NE(ship, nullptr);
    const auto& library = engine::PictureLibrary::Builtin();
    for (const Colour& colour : kColours) {
        SCOPED_TRACE(colour.name);
        EXPECT_EQ((ship->*colour.shipBullet).name(), colour.bulletClass);

        const engine::Entity* bullet = world_->FindTemplate(colour.bulletClass);
        const engine::Entity* enemy = world_->FindTemplate(colour.enemyClass);
        ASSERT_NE(bullet, nullptr);
        ASSERT_NE(enemy, nullptr);
        bool hasBullet = false, hasEnemy = false;
        for (const auto& c : bullet->Components()) {
            hasBullet = hasBullet || c->TypeName() == std::string(colour.bulletClass);
        }
        for (const auto& c : enemy->Components()) {
            hasEnemy = hasEnemy || c->TypeName() == std::string(colour.enemyClass);
        }
        EXPECT_TRUE(hasBullet);
        EXPECT_TRUE(hasEnemy);
        EXPECT_TRUE(PicturesIn(*bullet).count(colour.bulletPicture));
        EXPECT_TRUE(PicturesIn(*enemy).count(colour.enemyPicture));
        EXPECT_NE(library.Find(colour.bulletPicture), nullptr);
        EXPECT_NE(library.Find(colour.enemyPicture), nullptr);

        EXPECT_NE(world_->FindByName(colour.selectButton), nullptr);
    }
}

TEST_F(Level01SceneTest, NamedEntitiesCarryWhatTheirNamesPromise) {
    // Buttons named after the operation they are bound to call exactly that operation.
    for (const std::string name : {"Pause", "Resume", "Restart", "Exit", "Restart 2", "Exit 2",
                                   "RedBulletOn", "BlueBulletOn", "GreenBulletOn", "YellowBulletOn",
                                   "ShowCoinAd", "EndScreenUseGems", "BulletAnimation"}) {
        SCOPED_TRACE(name);
        auto* button = Named(name).Get<engine::Button>();
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->onClick.empty());
        const std::string op = name.substr(0, name.find(' '));
        EXPECT_EQ(button->onClick.front().method, op);
        EXPECT_EQ(button->onClick.front().component, "PauseMenu");
        EXPECT_NE(button->onClick.front().target.Get(), nullptr);
    }
    for (const auto& [name, op] : std::vector<std::pair<std::string, std::string>>{
             {"TransactionButton", "MakeGemsTransaction"},
             {"BulletUpgradeButton", "UpgradeBulletLevel"},
             {"LevelUpButton", "ScoreLevelUp"}}) {
        SCOPED_TRACE(name);
        auto* button = Named(name).Get<engine::Button>();
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->onClick.empty());
        EXPECT_EQ(button->onClick.front().method, op);
    }
    for (const char* name : {"score2", "LevelText", "high_scoretext", "BulletPrice",
                             "LowestPriceText", "ScoreThisGame", "CoinsThisGame", "TotalGems",
                             "GemsNeededText", "BulletLevels", "BulletLevels 2", "BulletLevels 3",
                             "BulletLevels 4", "StartText", "HighScore", "Coins"}) {
        EXPECT_NE(Named(name).Get<engine::Label>(), nullptr) << name;
    }
    for (const char* name : {"BarImage", "ShieldBarImage", "FreezeBarImage", "LevelBarImage"}) {
        EXPECT_NE(Named(name).Get<engine::FilledImage>(), nullptr) << name;
    }
    // Panels that start hidden, and the ones the state line reports while they show.
    for (const char* name : {"pauseUI", "EndScreen", "TimeBar2x", "ShieldBar", "FreezeBar",
                             "ShieldObject", "ButtonsTop", "ButtonsTop 4"}) {
        EXPECT_FALSE(Named(name).activeSelf()) << name;
    }
    EXPECT_NE(Named("pauseUI").Get<engine::Panel>(), nullptr);
    EXPECT_NE(Named("EndScreen").Get<engine::Panel>(), nullptr);
    EXPECT_TRUE(Named("UseGems").activeSelf());
    EXPECT_EQ(Named("Player").tag, "Player");
    EXPECT_EQ(Named("Main Camera").tag, "ScreenShake");
    EXPECT_GE(Named("Player").Get<Player>()->PlanetImages.size(), 5u);
}

TEST_F(Level01SceneTest, EveryPictureItNamesExists) {
    const auto& library = engine::PictureLibrary::Builtin();
    std::vector<std::string> missing;
    auto check = [&](const std::string& where, const std::string& picture) {
        if (!library.Find(picture)) {
            missing.push_back(where + ": " + picture);
        }
    };
    for (const engine::Entity* root : SceneAndTemplateRoots()) {
        EachInTree(*root, [&](const engine::Entity& e) {
            if (auto* s = e.Get<engine::SpriteDisplay>()) check(e.name, s->picture);
            if (auto* s = e.Get<engine::UiImage>()) check(e.name, s->picture);
            if (auto* s = e.Get<engine::Panel>()) check(e.name, s->picture);
            if (auto* s = e.Get<engine::Button>()) check(e.name, s->picture);
            if (auto* s = e.Get<engine::FilledImage>()) check(e.name, s->picture);
            if (auto* p = e.Get<Player>()) {
                for (const auto& planet : p->PlanetImages)
                    check(e.name, planet);
            }
        });
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(Level01SceneTest, TheSoundTableHoldsTheElevenSoundsOnceEach) {
    auto* audio = world_->FindByType<AudioManager>();
    ASSERT_NE(audio, nullptr);
    std::vector<std::string> names;
    for (const Sound& s : audio->sounds) {
        SCOPED_TRACE(s.name);
        names.push_back(s.name);
        EXPECT_EQ(s.clip, s.name);
        EXPECT_GT(s.volume, 0);
        EXPECT_LE(s.volume, 1);
        EXPECT_GE(s.pitch, 0.3f);
        EXPECT_LE(s.pitch, 3);
        EXPECT_EQ(s.loop, s.name == "BG1");
    }
    std::vector<std::string> expected = {
        "Button",  "BulletSelect", "BulletUpgrade", "Purchase", "ExtraLife", "Gun",
        "LevelUp", "CoinPick",     "Shield",        "Bomb",     "BG1"};
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(Level01SceneTest, TheCameraShowsThePlayAreaWithTheDisplayAboveIt) {
    world_->Frame(1.0f / 60);
    const engine::Camera* camera = engine::Camera::Main(*world_);
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->Aspect(), 16.0f / 9.0f, 1e-3);
    const engine::Vec2 topLeft = camera->WorldToScreen({-8, 2.4f});
    const engine::Vec2 bottomRight = camera->WorldToScreen({8, -4.4f});
    EXPECT_GT(topLeft.x, 0);
    EXPECT_LT(bottomRight.x, 1920);
    EXPECT_LT(bottomRight.y, 1080);
    // The score block ends above the play area's top edge.
    const engine::UiBox scores = Named("UI_Elements").Get<engine::UiRect>()->ScreenBox();
    EXPECT_LT(scores.top + scores.height, topLeft.y);
    EXPECT_GT(scores.top, 0);
}

TEST_F(Level01SceneTest, ThePanelsFitOnTheScreen) {
    Named("pauseUI").SetActive(true);
    Named("EndScreen").SetActive(true);
    std::vector<std::string> outside;
    for (const char* panel : {"Hud", "pauseUI", "EndScreen", "CoinHud", "Cursor", "StartText"}) {
        EachInTree(Named(panel), [&](const engine::Entity& e) {
            const auto* rect = e.Get<engine::UiRect>();
            if (!rect) {
                return;
            }
            const engine::UiBox box = rect->ReferenceBox();
            if (box.left < 0 || box.top < 0 || box.left + box.width > 1920.5f ||
                box.top + box.height > 1080.5f) {
                outside.push_back(e.name);
            }
        });
    }
    EXPECT_EQ(outside, std::vector<std::string>{});
}

TEST_F(Level01SceneTest, ThePausePanelsButtonsStayClearOfTheBannerShownWithIt) {
    // The pause shows the banner at the bottom centre: no button the player needs sits under it.
    Named("pauseUI").SetActive(true);
    const engine::AdCard::Box banner =
        engine::AdCard::Banner(1920, 1080, engine::BannerPosition::BottomCenter);
    std::vector<std::string> covered;
    size_t buttons = 0;
    EachInTree(Named("pauseUI"), [&](const engine::Entity& e) {
        const auto* rect = e.Get<engine::UiRect>();
        if (!rect || !e.Get<engine::Button>() || e.name == "pauseUI Blocker") {
            return;
        }
        ++buttons;
        const engine::UiBox box = rect->ReferenceBox();
        if (box.left < banner.left + banner.width && banner.left < box.left + box.width &&
            box.top < banner.top + banner.height && banner.top < box.top + box.height) {
            covered.push_back(e.name);
        }
    });
    EXPECT_GE(buttons, 8u) << "the pause panel's buttons were found";
    EXPECT_EQ(covered, std::vector<std::string>{});
}

TEST_F(Level01SceneTest, EscapePausesAndResumesTheRunButNotTheEndScreen) {
    auto& input = world_->systems().input();
    auto frame = [&] {
        input.BeginFrame(0.02);
        world_->Frame(0.02f);
    };
    auto escape = [&] {
        input.Key(engine::InputKey::Escape, true);
        frame();
        input.Key(engine::InputKey::Escape, false);
        frame();
    };
    frame();
    escape();
    EXPECT_TRUE(PauseMenu::GameIsPaused);
    EXPECT_TRUE(Named("pauseUI").ActiveInScene());
    escape();
    EXPECT_FALSE(PauseMenu::GameIsPaused);
    EXPECT_FALSE(Named("pauseUI").ActiveInScene());

    // Game over: the end screen's blocker covers the pause button, so Escape leaves it be.
    Named("EndScreen").SetActive(true);
    frame();
    escape();
    EXPECT_FALSE(PauseMenu::GameIsPaused);
    EXPECT_FALSE(Named("pauseUI").ActiveInScene());
}

TEST_F(Level01SceneTest, ThePausePanelShowsOverTheEndScreenAndItsResumeTakesTheTap) {
    auto& input = world_->systems().input();
    auto frame = [&] {
        input.BeginFrame(0.02);
        world_->Frame(0.02f);
    };
    frame(); // the run starts
    // The app went to the background while the end screen was up.
    PauseMenu::GameEnded = true;
    PauseMenu::GameIsPaused = true;
    frame();
    ASSERT_TRUE(Named("EndScreen").ActiveInScene());
    ASSERT_TRUE(Named("pauseUI").ActiveInScene());

    // Drawn after (above) everything of the end screen.
    const auto order = engine::UiInput::DrawOrder(*world_);
    auto last = [&](const char* root) {
        size_t at = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            for (const engine::Entity* e = order[i]; e; e = e->Parent()) {
                if (e->name == root) {
                    at = i;
                }
            }
        }
        return at;
    };
    const auto first = std::find(order.begin(), order.end(), &Named("pauseUI"));
    ASSERT_NE(first, order.end());
    EXPECT_GT(static_cast<size_t>(first - order.begin()), last("EndScreen"));

    // A tap on Resume reaches it, not a button of the end screen beneath.
    const engine::UiBox box = Named("Resume").Get<engine::UiRect>()->ScreenBox();
    const float x = box.left + box.width / 2, y = box.top + box.height / 2;
    input.MouseButton(true, x, y);
    frame();
    input.MouseButton(false, x, y);
    frame();
    frame();
    EXPECT_FALSE(PauseMenu::GameIsPaused);
    EXPECT_FALSE(Named("pauseUI").ActiveInScene());
    EXPECT_TRUE(Named("EndScreen").ActiveInScene());
}

TEST_F(Level01SceneTest, KeysLevelUpInTheRunAndOnTheEndScreenOnlyWorkItsFocus) {
    auto& input = world_->systems().input();
    auto frame = [&] {
        input.BeginFrame(0.02);
        world_->Frame(0.02f);
    };
    auto key = [&](engine::InputKey k) {
        input.Key(k, true);
        frame();
        input.Key(k, false);
        frame();
    };
    frame();
    // In the run the HUD's buttons take no focus, so the keys fly; L levels up.
    Named("LevelUpButton").Get<engine::Button>()->interactable = true;
    const int level = Score::PlayerLevel;
    key(engine::InputKey::L);
    EXPECT_EQ(Score::PlayerLevel, level + 1);
    input.Key(engine::InputKey::Right, true);
    frame();
    EXPECT_EQ(input.FirstTouch().source, engine::TouchSource::Virtual);
    input.Key(engine::InputKey::Right, false);
    frame();

    // The end screen with the extra life on offer, the keys' finger parked over its button:
    // Space only shows the ring (on "Play again"), and no gems go.
    GameSaveLoad::Gem = 1000;
    PauseMenu::GameEnded = true;
    frame();
    ASSERT_TRUE(Named("TransactionButton").ActiveInScene());
    const engine::UiBox box = Named("TransactionButton").Get<engine::UiRect>()->ScreenBox();
    input.ParkVirtualFinger({box.left + box.width / 2, box.top + box.height / 2});
    key(engine::InputKey::Space);
    EXPECT_EQ(GameSaveLoad::Gem, 1000);
    const engine::Entity* ringed = world_->uiInput().Focused(*world_);
    ASSERT_NE(ringed, nullptr);
    EXPECT_EQ(ringed->name, "Restart 2");
    key(engine::InputKey::Right);
    EXPECT_EQ(world_->uiInput().Focused(*world_)->name, "Exit 2");
    EXPECT_EQ(GameSaveLoad::Gem, 1000);
}

} // namespace
