// The ship showcase as data: it loads and runs without a warning, every picture it names
// exists, every control of every panel reaches its frame and does its work (bullets, bombs,
// the clips, destroy and respawn) without a warning, the turrets follow the pointer, and a
// damaged copy of the file is refused with a message that names it.

#include "ShipKitFixture.h"

#include "engine/base/Files.h"
#include "engine/core/Animator.h"
#include "engine/core/Button.h"
#include "engine/core/Entity.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/render/PictureLibrary.h"
#include "shipkit/FrameController.h"
#include "shipkit/SceneController.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace shipkittest {
namespace {

class ShipShowcaseTest : public ShipKitTest {
protected:
    void SetUp() override {
        ShipKitTest::SetUp();
        engine::Files::SetGameDataDirectory(CHROMA_SOURCE_DIR);
        const engine::Outcome loaded = world_.LoadSceneNow("ShipShowcase");
        ASSERT_TRUE(loaded) << loaded.error().Message();
        // Loading replaces the world's entities, the fixture's camera among them, so the pointer
        // that Click uses must be taken again from the scene.
        camera_ = engine::Camera::Main(world_);
    }
    void TearDown() override {
        engine::Files::SetGameDataDirectory({});
        ShipKitTest::TearDown();
    }
    engine::Entity& Named(const std::string& name) {
        engine::Entity* e = world_.FindByName(name);
        EXPECT_NE(e, nullptr) << name;
        // The return type is a reference, so a missing name is recorded as a failure and a bare
        // new entity is handed back, which lets the test run on.
        return e ? *e : world_.CreateEntity("missing " + name);
    }
    void Press(const std::string& button) {
        auto* b = Named(button).Get<engine::Button>();
        // A failed assert leaves only this helper, not the calling test, which goes on with its
        // next step. The click goes straight to the button, so neither its place on the screen nor
        // anything lying over it matters here.
        ASSERT_NE(b, nullptr) << button;
        EXPECT_TRUE(b->Click()) << button;
    }
    size_t Ships() const { return Tagged("Ship").size(); }
};

TEST_F(ShipShowcaseTest, LoadsAndRunsWithoutAWarningAndEveryPictureExists) {
    Seconds(2);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    EXPECT_EQ(Ships(), 4u);
    const auto& pictures = engine::PictureLibrary::Builtin();
    std::vector<const engine::Entity*> roots;
    // Despite its name the list holds every live entity, not just roots. The bullet and bomb
    // templates are added by name with their direct children, so pictures seen only once something
    // is fired are checked too.
    world_.ForEachLive([&](engine::Entity& e) { roots.push_back(&e); });
    for (const char* t : {"ShipKitLaser", "ShipKitLaserAmber", "ShipKitOrb", "ShipKitBomb"}) {
        engine::Entity* templ = world_.FindTemplate(t);
        ASSERT_NE(templ, nullptr) << t;
        roots.push_back(templ);
        for (engine::EntityId child : templ->Children()) {
            roots.push_back(world_.Find(child));
        }
    }
    for (const engine::Entity* e : roots) {
        if (auto* sprite = e->Get<engine::SpriteDisplay>()) {
            EXPECT_NE(pictures.Find(sprite->picture), nullptr)
                << e->name << ": " << sprite->picture;
        }
    }
    // Each ship sits inside its frame, and only a click shows a frame.
    for (const char* key : {"Raptor", "Warden", "Trident", "Hammer"}) {
        engine::Entity& frame = Named(std::string(key) + " Frame");
        auto* controller = frame.Get<FrameController>();
        ASSERT_NE(controller, nullptr) << key;
        ASSERT_NE(controller->parentShip.Get(), nullptr) << key;
        EXPECT_NEAR(controller->parentShip->Position().x, frame.Position().x, 1e-4) << key;
        EXPECT_FALSE(frame.Get<engine::SpriteDisplay>()->enabled) << key;
        EXPECT_FALSE(controller->panel->activeSelf()) << key;
    }
    // Ship7 in the name is what makes a frame fire from TurretLeft and TurretRight, so the
    // Warden's ship must keep it.
    EXPECT_NE(Named("Warden Frame").Get<FrameController>()->parentShip->name.find("Ship7"),
              std::string::npos);
}

TEST_F(ShipShowcaseTest, EveryControlOfEveryPanelDoesItsWorkWithoutAWarning) {
    Frames(2);
    auto* scene = Named("SceneController").Get<SceneController>();
    for (const char* key : {"Raptor", "Warden", "Trident", "Hammer"}) {
        SCOPED_TRACE(key);
        const std::string k = key;
        engine::Entity& frame = Named(k + " Frame");
        Click(frame.Position().XY());
        ASSERT_EQ(scene->SelectedFrame(), frame.Get<FrameController>());
        EXPECT_TRUE(Named(k + " Panel").activeSelf());

        Press(k + " OneShot");
        EXPECT_FALSE(Tagged("Bullet").empty());
        Press(k + " RepeatFire");
        Seconds(1);
        const size_t flying = Tagged("Bullet").size();
        EXPECT_GE(flying, 2u);
        Press(k + " RepeatFire");
        Seconds(1.5f);
        EXPECT_TRUE(Tagged("Bullet").empty()) << "fire stopped and the edge took the rest";

        // Fetched on each pass and before the destroy, because the animator goes with its ship; it
        // must not be used after the Destroy press.
        auto* animator = frame.Get<FrameController>()->parentShip->Get<engine::Animator>();
        Press(k + " Fold");
        Frames(2);
        EXPECT_EQ(animator->CurrentClip(), "Unfold");
        Seconds(0.6f);
        Press(k + " Trigger");
        Frames(2);
        EXPECT_TRUE(animator->IsPlaying());
        Seconds(1.6f);
        if (k == "Hammer") {
            EXPECT_EQ(Tagged("Bomb").size(), 3u);
        }

        Press(k + " Destroy");
        Seconds(2.0f);
        // The respawn copy already exists here, but it is hidden and Tagged does not count it:
        // four ships less the wrecked one make 3.
        EXPECT_EQ(Ships(), 3u) << "the explosion's events removed the ship";
        // The copy comes on at most about 2.1 s after its ship is gone. The ship went within the
        // first 2 s, so the respawn is due by 4.1 s, and this wait ends at 4.3 s.
        Seconds(2.3f);
        EXPECT_EQ(Ships(), 4u) << "respawned";
        // Reading the warnings empties the log, so each pass answers for its own ship.
        EXPECT_EQ(Warnings(), std::vector<std::string>{});
    }
    Click({0, -1.6f}); // empty space keeps the selection
    EXPECT_EQ(scene->SelectedFrame(), Named("Hammer Frame").Get<FrameController>());
    Press("BackToMenu");
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(ShipShowcaseTest, TheWardensTurretsFollowThePointer) {
    const engine::Vec2 target{3, -2};
    const engine::Vec2 screen = camera_->WorldToScreen(target);
    world_.systems().input().MouseMove(screen.x, screen.y);
    Frames(2);
    for (const char* name : {"TurretLeft", "TurretRight"}) {
        engine::Entity& turret = Named(name);
        const float radians = turret.Rotation() * std::numbers::pi_v<float> / 180;
        // The down axis at angle r is (sin r, -cos r): 0 gives (0, -1), straight down, and 90
        // gives (1, 0), to the right.
        const engine::Vec2 down{std::sin(radians), -std::cos(radians)};
        const engine::Vec2 to = target - turret.Position().XY();
        // The down vector has length 1, so dividing by the length of the other one alone gives the
        // cosine of the angle between them. A larger cosine is a smaller angle: above cos 3
        // degrees, about 0.9986, means within 3 degrees to either side, with no special case where
        // angles wrap at 360.
        const float cosine = (down.x * to.x + down.y * to.y) / std::hypot(to.x, to.y);
        EXPECT_GT(cosine, std::cos(3.0f * std::numbers::pi_v<float> / 180)) << name;
    }
}

TEST(ShipShowcaseFile, ADamagedCopyIsRefusedWithAMessageNamingIt) {
    const auto folder = std::filesystem::temp_directory_path() / "chroma-showcase-damaged";
    std::filesystem::create_directories(folder / "scenes");
    std::ifstream in(std::string(CHROMA_SOURCE_DIR) + "/scenes/ShipShowcase.json");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the load reads it. Half the text lacks its closing brackets and cannot parse.
    std::ofstream(folder / "scenes/ShipShowcase.json") << text.substr(0, text.size() / 2);
    engine::Files::SetGameDataDirectory(folder);
    engine::Log::SetEcho(false);
    {
        // The inner block ends this world before the directory is reset and the folder removed.
        engine::World world{engine::SceneLoader::Files()};
        world.CreateEntity("Kept");
        const engine::Outcome loaded = world.LoadSceneNow("ShipShowcase");
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error().Message().find("ShipShowcase"), std::string::npos)
            << loaded.error().Message();
        EXPECT_NE(world.FindByName("Kept"), nullptr) << "the current entities stay";
    }
    engine::Log::Take();
    engine::Log::SetEcho(true);
    engine::Files::SetGameDataDirectory({});
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace shipkittest
