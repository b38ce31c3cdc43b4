// Selection frames and the showcase's scene controller: frames shown and hidden by clicks,
// the ship actions of a frame, destroy and respawn, and the bullet-removing screen edge.

#include "ShipKitFixture.h"

#include "engine/core/Animator.h"
#include "engine/core/BoxCollider.h"
#include "engine/core/Button.h"
#include "engine/core/EdgeCollider.h"
#include "engine/core/Entity.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/UiRect.h"
#include "shipkit/BaseBulletStarter.h"
#include "shipkit/ExplosionController.h"
#include "shipkit/FrameController.h"
#include "shipkit/SceneController.h"

namespace shipkittest {
namespace {

// Sits on a panel and notes, when the panel comes on, whether another panel was still on.
class PanelProbe : public engine::Component {
    CHROMA_COMPONENT(PanelProbe)
public:
    // Looked up afresh at each note; while it is empty, or once its entity is gone, nothing is
    // recorded.
    engine::EntityRef other;
    std::vector<bool> otherOnWhenShown;

protected:
    // The click test adds the probe before it sets other, so a note made on attaching records
    // nothing and the list begins with the first showing after that.
    void Attached() override { Note(); }
    void ActiveChanged(bool active) override {
        if (active) {
            Note();
        }
    }

private:
    // Reads the other panel's own switch at the very moment this one comes on; a state read after
    // the click would show A off in either order.
    void Note() {
        if (engine::Entity* e = other.Get()) {
            otherOnWhenShown.push_back(e->activeSelf());
        }
    }
};

class FrameTest : public ShipKitTest {
protected:
    // A frame at x with its sprite, a 2 x 2 click box and a hidden panel.
    FrameController& MakeFrame(const std::string& name, float x) {
        engine::Entity& frame = world_.CreateEntity(name);
        frame.SetPosition({x, 0, 0});
        frame.Add<engine::SpriteDisplay>()->enabled = false;
        auto box = std::make_unique<engine::BoxCollider>(); // sized before its body is made
        box->size = {2, 2};
        frame.AddComponent(std::move(box));
        auto* controller = frame.Add<FrameController>();
        engine::Entity& panel = world_.CreateEntity(name + " Panel");
        panel.SetActive(false);
        controller->panel = &panel;
        return *controller;
    }
    // A ship with one starter (one muzzle), an animator, and an explosion clip that removes
    // the ship `wreckTime` seconds after "expl" is set.
    engine::Entity& MakeShip(const std::string& name, float wreckTime = 0.5f) {
        engine::Entity& ship = world_.CreateEntity(name);
        ship.SetPosition({0, 2, 0});
        // Must not be 0: the destroy test expects the respawn copy at 0, and a ship that already
        // stood at 0 could not show that the angle was reset.
        ship.SetRotation(15);
        auto* animator = ship.Add<engine::Animator>();
        engine::AnimationClip explode;
        explode.name = "Explode";
        explode.whenBool = "expl";
        explode.length = wreckTime;
        engine::AnimationClip::Event gone;
        // The event falls on the clip's very end, so the ship lasts the whole clip. Its method is
        // found by name on the ship's components, which is why an ExplosionController is added
        // below.
        gone.t = wreckTime;
        gone.method = "DestroyObject";
        explode.events.push_back(gone);
        animator->clips.push_back(explode);
        ship.Add<ExplosionController>();
        // A name with Ship7 anywhere in it gets its starters on two child turrets and none on the
        // ship itself, so tests reach them through FindChild; StarterOf(ship) serves the other
        // ships.
        if (name.find("Ship7") != std::string::npos) {
            for (const char* turret : {"TurretLeft", "TurretRight"}) {
                AddStarter(world_.CreateEntity(turret, &ship));
            }
        } else {
            AddStarter(ship);
        }
        return ship;
    }
    void AddStarter(engine::Entity& on) {
        auto* starter = on.Add<BaseBulletStarter>();
        starter->bulletTemplate = engine::TemplateRef("Bolt");
        starter->bulletStartPoses.push_back(&on);
        starter->fireDelay = 0.25f;
    }
    static BaseBulletStarter* StarterOf(engine::Entity& e) { return e.Get<BaseBulletStarter>(); }
    size_t Bullets() const { return Tagged("Bullet").size(); }
};

TEST_F(FrameTest, ClicksSelectOneFrameAtATimeTurningThePreviousOneOffFirst) {
    engine::Entity& controllerEntity = world_.CreateEntity("SceneController");
    auto* scene = controllerEntity.Add<SceneController>();
    FrameController& a = MakeFrame("A", -4);
    FrameController& b = MakeFrame("B", 4);
    auto* probe = b.panel.Get()->Add<PanelProbe>();
    probe->other = a.panel;
    engine::Entity& rock = world_.CreateEntity("Rock"); // a collider with no frame
    rock.SetPosition({0, 3, 0});
    rock.Add<engine::BoxCollider>();
    Frames(1);

    Click({-4, 0.5f});
    EXPECT_EQ(scene->SelectedFrame(), &a);
    EXPECT_TRUE(a.entity().Get<engine::SpriteDisplay>()->enabled);
    EXPECT_TRUE(a.panel.Get()->activeSelf());
    // The frame has no ship, but its toggle still flips; it must be on here for the check after
    // the next click to show that losing the selection clears it.
    a.RepeatFire();
    ASSERT_TRUE(a.RepeatFireToggle());

    Click({4.5f, -0.5f});
    EXPECT_EQ(scene->SelectedFrame(), &b);
    EXPECT_FALSE(a.entity().Get<engine::SpriteDisplay>()->enabled);
    EXPECT_FALSE(a.panel.Get()->activeSelf());
    EXPECT_FALSE(a.RepeatFireToggle());
    EXPECT_TRUE(b.panel.Get()->activeSelf());
    EXPECT_EQ(probe->otherOnWhenShown, std::vector<bool>{false}) << "A was off before B came on";

    Click({0, -3}); // empty space: nothing changes
    EXPECT_EQ(scene->SelectedFrame(), &b);
    EXPECT_TRUE(b.panel.Get()->activeSelf());

    // A bullet under one of the panel's buttons: the click is the button's, not the bullet's.
    engine::Entity& canvas = world_.CreateEntity("Canvas");
    canvas.Add<engine::UiRect>()->stretch = true;
    engine::Entity& button = world_.CreateEntity("Button", &canvas);
    button.Add<engine::UiRect>()->size = {400, 200};
    button.Add<engine::Button>();
    // The bullet has a collider and no frame, so a click that reached it would clear the
    // selection, as the rock does below. B staying selected shows that the button kept the click
    // from the world.
    world_.Spawn(engine::TemplateRef("Bolt"), {0, 0, 0});
    Click({0, 0});
    EXPECT_EQ(scene->SelectedFrame(), &b);
    world_.Destroy(canvas);

    Click({0, 3}); // the rock: B goes off and nothing is selected
    EXPECT_EQ(scene->SelectedFrame(), nullptr);
    EXPECT_FALSE(b.panel.Get()->activeSelf());
    EXPECT_FALSE(b.entity().Get<engine::SpriteDisplay>()->enabled);
}

TEST_F(FrameTest, TheScreenEdgeIsLaidOnceAndRemovesBulletsThatReachIt) {
    engine::Entity& controllerEntity = world_.CreateEntity("SceneController");
    controllerEntity.Add<SceneController>();
    auto* edge = controllerEntity.Add<engine::EdgeCollider>();
    Frames(1);
    // 1920 x 1080 at 5 units half height: the visible area is 17.78 x 10 round the origin.
    ASSERT_EQ(edge->points.size(), 5u);
    // Half the width is half the height times the aspect: 5 x 1920 / 1080 = 8.89. The fifth corner
    // repeats the first; without it the top side, from top right back to top left, would be open,
    // and that is the side the bullet below flies at.
    const float w = 5.0f * 1920 / 1080;
    const engine::Vec2 corners[] = {{-w, 5}, {-w, -5}, {w, -5}, {w, 5}, {-w, 5}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(edge->points[i].x, corners[i].x, 1e-4) << i;
        EXPECT_NEAR(edge->points[i].y, corners[i].y, 1e-4) << i;
    }
    // A square screen would give a half width of 5, so an edge laid again would move the bottom
    // right corner, point 2, from 8.89 to 5.
    world_.systems().screenWidth = 800;
    world_.systems().screenHeight = 800;
    Frames(1);
    EXPECT_NEAR(edge->points[2].x, w, 1e-4) << "a resize does not move the edge";

    engine::Entity* bullet = world_.Spawn(engine::TemplateRef("Bolt"), {0, 4, 0});
    // At 5 units per second from y = 4 the bullet meets the top side at y = 5 after 0.2 s;
    // unhindered, 0.5 s would carry it to 6.5. The second one makes the same trip downwards and
    // differs only in its tag.
    bullet->Get<engine::Body>()->SetVelocity({0, 5});
    engine::Entity* other = world_.Spawn(engine::TemplateRef("Bolt"), {0, -4, 0});
    other->tag = "Debris";
    other->Get<engine::Body>()->SetVelocity({0, -5});
    Seconds(0.5f);
    EXPECT_TRUE(Tagged("Bullet").empty());
    EXPECT_EQ(Tagged("Debris").size(), 1u) << "only bullets are removed";
}

TEST_F(FrameTest, WithoutAShipEveryActionDoesNothingButTheToggleFlips) {
    FrameController& frame = MakeFrame("Empty", 0);
    Frames(1);
    frame.OneShot();
    frame.RepeatFire();
    frame.UnfoldFold();
    frame.SetAnimationTrigger("Roll");
    frame.MakeDestroy();
    frame.MakeCloneVisible();
    Seconds(3);
    EXPECT_TRUE(frame.RepeatFireToggle());
    // The fold state starts true and stays so: UnfoldFold flips it only when there is a ship to
    // send it to.
    EXPECT_TRUE(frame.FoldState());
    EXPECT_EQ(world_.LiveCount(), 3u); // the camera, the frame and its panel
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(FrameTest, ShipActionsReachTheShipsStartersAndAnimator) {
    FrameController& frame = MakeFrame("Frame", 0);
    engine::Entity& ship = MakeShip("Ship3");
    frame.parentShip = &ship;
    Frames(1);
    auto* animator = ship.Get<engine::Animator>();

    frame.OneShot();
    EXPECT_EQ(Bullets(), 1u);
    frame.RepeatFire();
    EXPECT_TRUE(StarterOf(ship)->RepeatFireOn());
    // One bullet from the single shot, then volleys at 0, 0.25 and 0.5 s: 1 + 3 = 4. The next
    // would fall at 0.75 s, outside this wait.
    Seconds(0.6f);
    EXPECT_EQ(Bullets(), 4u);
    frame.RepeatFire();
    EXPECT_FALSE(StarterOf(ship)->RepeatFireOn());
    Seconds(0.6f);
    EXPECT_EQ(Bullets(), 4u);

    frame.UnfoldFold();
    EXPECT_FALSE(animator->GetBool("fold"));
    // The second call matters: false alone could be a bool that was never set, while true shows
    // that the flipped state reaches the animator.
    frame.UnfoldFold();
    EXPECT_TRUE(animator->GetBool("fold"));
    // A third call leaves the state false, so that the true read after TurnOff must come from
    // TurnOff.
    frame.UnfoldFold();
    // Off: folded in the frame's eyes whatever the ship shows, and its fire stops.
    frame.RepeatFire();
    frame.TurnOff();
    EXPECT_TRUE(frame.FoldState());
    EXPECT_FALSE(StarterOf(ship)->RepeatFireOn());
    frame.UnfoldFold();
    EXPECT_FALSE(animator->GetBool("fold")) << "the next fold sends false";

    engine::AnimationClip roll;
    roll.name = "Roll";
    roll.trigger = "Roll";
    animator->clips.push_back(roll);
    frame.SetAnimationTrigger("Roll");
    Frames(1);
    EXPECT_EQ(animator->CurrentClip(), "Roll");
}

TEST_F(FrameTest, AShip7FiresFromBothTurretsWhichKeepFiringWhenTheFrameGoesOff) {
    FrameController& frame = MakeFrame("Frame", 0);
    // Ship7 stands in the middle of this name, so a frame that matched only the start or the whole
    // of it would miss the turrets.
    engine::Entity& ship = MakeShip("Big Ship7 Twin");
    frame.parentShip = &ship;
    Frames(1);
    frame.OneShot();
    EXPECT_EQ(Bullets(), 2u);
    frame.RepeatFire();
    frame.TurnOff();
    EXPECT_TRUE(StarterOf(*ship.FindChild("TurretLeft"))->RepeatFireOn());
    EXPECT_TRUE(StarterOf(*ship.FindChild("TurretRight"))->RepeatFireOn());
    frame.RepeatFire(); // the toggle was cleared: this turns fire on again, which it is
    frame.RepeatFire(); // and this stops both turrets
    EXPECT_FALSE(StarterOf(*ship.FindChild("TurretLeft"))->RepeatFireOn());
    EXPECT_FALSE(StarterOf(*ship.FindChild("TurretRight"))->RepeatFireOn());
}

TEST_F(FrameTest, DestroyShowsTheCopyTwoSecondsAfterTheShipIsGone) {
    FrameController& frame = MakeFrame("Frame", 0);
    engine::Entity& ship = MakeShip("Ship4", 0.5f);
    const engine::EntityId original = ship.id();
    frame.parentShip = &ship;
    Frames(1);

    frame.MakeDestroy();
    // The copy is taken at once, while the ship is still whole, and stays hidden until the
    // respawn.
    engine::Entity* copy = frame.StoredClone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->Rotation(), 0);
    EXPECT_NEAR(copy->Position().y, 2, 1e-5);
    Seconds(0.6f);
    EXPECT_EQ(world_.Find(original), nullptr) << "the explosion removed the ship";
    // The ship is polled every 0.1 s, so the copy comes between 2 and 2.1 s after it went.
    Seconds(1.8f);
    // This is 0.6 + 1.8 = 2.4 s after the destroy, and the ship went at about 0.5 s, so the
    // earliest respawn is at about 2.5 s. The next wait ends at 2.9 s, past the latest one at
    // about 2.6 s.
    EXPECT_FALSE(copy->activeSelf());
    Seconds(0.5f);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(frame.parentShip.Get(), copy);
    EXPECT_EQ(frame.StoredClone(), nullptr);
    frame.OneShot();
    EXPECT_EQ(Bullets(), 1u) << "the frame drives the respawned ship";
}

TEST_F(FrameTest, ASecondDestroyBeforeTheShipIsGoneReplacesTheCopy) {
    FrameController& frame = MakeFrame("Frame", 0);
    engine::Entity& ship = MakeShip("Ship4", 0.5f);
    frame.parentShip = &ship;
    Frames(1);
    frame.MakeDestroy();
    const engine::EntityId first = frame.StoredClone()->id();
    // 0.2 s is short of the 0.5 s wreck time, so the second destroy finds the first ship still
    // exploding and its hidden copy waiting.
    Seconds(0.2f);
    frame.MakeDestroy();
    engine::Entity* second = frame.StoredClone();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->id(), first);
    Frames(1);
    EXPECT_EQ(world_.Find(first), nullptr) << "the replaced copy is not left behind";
    Seconds(3);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(frame.parentShip.Get(), second);
    // Copies carry the ship's name, so a second respawn, left over from the first destroy, would
    // be counted here.
    size_t ships = 0;
    world_.ForEachLive([&](engine::Entity& e) { ships += e.name == "Ship4"; });
    EXPECT_EQ(ships, 1u) << "one respawn, however many destroys";
}

} // namespace
} // namespace shipkittest
