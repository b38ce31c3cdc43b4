// The play scene's look: effects that remove themselves after their lifetime, the camera shake
// started through the camera's animation controller, what reduced motion leaves out, and the
// camera forced to 16:9.

#include "engine/base/Files.h"
#include "engine/core/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystems.h"
#include "engine/platform/Settings.h"
#include "feedback/CameraResolution.h"
#include "feedback/ReducedMotion.h"
#include "feedback/RemoveEffect.h"
#include "feedback/ScreenFlash.h"
#include "feedback/Shake.h"
#include "gameplay/StartText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plays short stretches of frames in a world made anew for each test and then reads the result
// from the entities: whether a handle still finds its entity, which clip the animator plays, what
// colour the countdown has, what aspect the camera holds. Process-wide class fields are reset
// before and after each test, so none leaks into the next. Requests and settings changes are made
// between frames and judged after the next one, so the order of call, frame and check matters
// throughout.
constexpr float kEffectFrame = 1.0f / 60;

class ScreenEffectsTest : public testing::Test {
protected:
    void SetUp() override { engine::ClassRegistry::Instance().ResetStatics(); }
    void TearDown() override { engine::ClassRegistry::Instance().ResetStatics(); }
    // Plays whole frames of a sixtieth of a second. The small margin keeps rounding in the running
    // sum from adding a frame: Run(0.2f) plays 12 frames, not 13.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kEffectFrame) {
            world_.Frame(kEffectFrame);
        }
    }

    engine::World world_{engine::SceneLoader::Files()};
};

TEST_F(ScreenEffectsTest, AnEffectGoesAfterSixScaledSecondsAndStaysWhilePaused) {
    engine::Entity& templ = world_.CreateTemplate("Burst");
    templ.Add<RemoveEffect>();
    engine::Entity& shortTempl = world_.CreateTemplate("Spark");
    // The lifetime is set on the template before the spawn, so the spawned copy starts with it;
    // half a second is well inside the first Run(1).
    shortTempl.Add<RemoveEffect>()->lifetime = 0.5f;

    // Handles rather than plain pointers, because they are read after the entities may have gone
    // and then give null.
    const engine::EntityRef burst(world_.Spawn(engine::TemplateRef("Burst"), {}));
    const engine::EntityRef spark(world_.Spawn(engine::TemplateRef("Spark"), {}));
    Run(1);
    EXPECT_EQ(spark.Get(), nullptr);

    world_.time().timeScale = 0;
    // Thirty seconds of frames is five times the lifetime, but at time scale zero none of it
    // counts.
    Run(30);
    ASSERT_NE(burst.Get(), nullptr);

    world_.time().timeScale = 1;
    // With the second before the pause this makes 5.9 scaled seconds, just short of six; the 0.2
    // after it brings 6.1, so the lifetime is pinned between the two.
    Run(4.9f);
    ASSERT_NE(burst.Get(), nullptr);
    Run(0.2f);
    EXPECT_EQ(burst.Get(), nullptr);
}

TEST_F(ScreenEffectsTest, EveryShakeRequestStartsTheShakeClip) {
    // The clip moves the camera out and back within 0.3 s and starts on the trigger "Shake". The
    // Shake component names its animator by entity, here the one it sits on itself.
    const char* scene = R"({"entities": [{"name": "Main Camera", "tag": "ScreenShake",
        "components": [{"type": "Camera"},
            {"type": "Animator", "clips": [{"name": "CamShake", "trigger": "Shake",
                "length": 0.3, "tracks": [{"target": "", "property": "position",
                "keys": [{"t": 0, "value": [0, 0]}, {"t": 0.1, "value": [0.2, -0.1]},
                         {"t": 0.3, "value": [0, 0]}]}]}]},
            {"type": "Shake", "camAnim": "Main Camera"}]}]})";
    const engine::Outcome loaded = engine::SceneLoader::InstantiateText(world_, "shake", scene);
    ASSERT_TRUE(loaded) << loaded.error().Message();
    engine::Entity* camera = world_.FindWithTag("ScreenShake");
    ASSERT_NE(camera, nullptr);
    auto* shake = camera->Get<Shake>();
    auto* animator = camera->Get<engine::Animator>();
    ASSERT_EQ(shake->camAnim.Get(), animator);

    // A frame without a request comes first, to show that the clip does not start by itself.
    world_.Frame(kEffectFrame);
    EXPECT_FALSE(animator->IsPlaying());
    shake->CamShake();
    world_.Frame(kEffectFrame);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_EQ(animator->CurrentClip(), "CamShake");
    // Two more frames move the clip on, so that a restart can be told from a clip that simply ran
    // on: without a restart the next frame would leave the clip time above this value.
    world_.Frame(kEffectFrame);
    world_.Frame(kEffectFrame);
    const double into = animator->ClipTime();
    EXPECT_GT(into, 0);

    // A second request while it still runs starts it again from the beginning.
    shake->CamShake();
    world_.Frame(kEffectFrame);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_LT(animator->ClipTime(), into);

    // Without a controller a request does nothing.
    engine::Entity& bare = world_.CreateEntity("Bare");
    // This one has no camAnim set. The frame after it lets anything the request left behind come
    // out.
    bare.Add<Shake>()->CamShake();
    world_.Frame(kEffectFrame);
}

TEST_F(ScreenEffectsTest, ReducedMotionDropsTheShakeTheFlashesAndTheFlickerButNotThePopups) {
    testsupport::TempFolder config;
    // The switch below is stored as a setting, so the settings folder is moved to a temporary one
    // first and the settings are read again from there.
    engine::Files::SetConfigDirectory(config.Path());
    engine::Settings::Reload();
    const char* scene = R"({"entities": [{"name": "Main Camera",
        "components": [{"type": "Animator", "clips": [{"name": "CamShake", "trigger": "Shake",
                "length": 0.3, "tracks": []}]},
            {"type": "Shake", "camAnim": "Main Camera"}]},
        {"name": "Countdown", "components": [{"type": "Label", "text": ""}, {"type": "StartText"}]}]})";
    const engine::Outcome loaded = engine::SceneLoader::InstantiateText(world_, "calm", scene);
    ASSERT_TRUE(loaded) << loaded.error().Message();
    auto* shake = world_.FindByName("Main Camera")->Get<Shake>();
    auto* animator = world_.FindByName("Main Camera")->Get<engine::Animator>();
    auto* countdown = world_.FindByName("Countdown")->Get<engine::Label>();

    // Reduced motion goes first, while the label still has its untouched colour; a flicker from
    // the full pass could otherwise leave a colour behind that counts against it.
    for (bool reduced : {true, false}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        ReducedMotion::Set(reduced);
        // The fallback of -1 matches neither expected value, so a setting that was never stored
        // fails here.
        EXPECT_EQ(engine::Settings::GetInt("ReducedMotion", -1), reduced ? 1 : 0);
        shake->CamShake();
        world_.Frame(kEffectFrame);
        EXPECT_EQ(animator->IsPlaying(), !reduced);
        // No template of this name is created in the test, so it comes from the game's own files
        // through the world's loader, with its Flash and Smoke children.
        engine::Entity* explosion = world_.Spawn(engine::TemplateRef("Explosion"), {});
        ASSERT_NE(explosion, nullptr);
        EXPECT_EQ(explosion->FindChild("Flash")->activeSelf(), !reduced);
        EXPECT_TRUE(explosion->FindChild("Smoke")->activeSelf()) << "the rest of it shows";
        // Gathered over 20 frames, since a flickering label may well be white in a single one.
        bool coloured = false;
        for (int i = 0; i < 20; ++i) {
            world_.Frame(kEffectFrame);
            coloured = coloured || !(countdown->color == engine::Color::White());
        }
        EXPECT_EQ(coloured, !reduced) << "the countdown flickers only in full motion";
        // The scene gives the label an empty text, so words in it show that the countdown itself
        // runs in both modes.
        EXPECT_FALSE(countdown->text.empty());
    }
    engine::Files::SetConfigDirectory({});
}

struct ScreenCase {
    int width;
    int height;
    // Serves both as the component's setting and as the exact aspect expected when the camera is
    // forced.
    float targetRatio;
    bool forced;
};

TEST_F(ScreenEffectsTest, TheCameraIsForcedOnlyOnScreensOfAnotherShape) {
    // 2400 by 1080 is 2.22 and 1024 by 768 is 1.33, both away from 1.78, so they are forced. A
    // height of zero has no ratio and is expected to be forced too. The last row repeats 1024 by
    // 768 with a target of 4:3, which shows that the shape is compared with the target and not
    // with a built-in 16:9.
    const ScreenCase cases[] = {
        {1920, 1080, 1.7777778f, false}, {1280, 720, 1.7777778f, false},
        {2400, 1080, 1.7777778f, true},  {1024, 768, 1.7777778f, true},
        {1920, 0, 1.7777778f, true},     {1024, 768, 4.0f / 3.0f, false},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The screen size must be in place before the first frame of the new camera, as that is
        // when it is checked.
        world_.systems().screenWidth = c.width;
        world_.systems().screenHeight = c.height;
        engine::Entity& entity = world_.CreateEntity("Main Camera");
        auto* camera = entity.Add<engine::Camera>();
        entity.Add<CameraResolution>()->targetRatio = c.targetRatio;
        world_.Frame(kEffectFrame);
        EXPECT_EQ(camera->AspectForced(), c.forced);
        if (c.forced) {
            EXPECT_EQ(camera->Aspect(), c.targetRatio);
        }
        // The check runs once: a later change of screen is not followed.
        world_.systems().screenWidth = 3000;
        // At 3000 wide even the matching screens no longer match (3000 by 1080 is 2.78), so a
        // second check would force them.
        world_.Frame(kEffectFrame);
        EXPECT_EQ(camera->AspectForced(), c.forced);
        // Each case makes its own camera, so the last one must go before the next arrives.
        world_.Destroy(entity);
    }
}

} // namespace
