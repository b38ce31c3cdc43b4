// Animation controllers: clip poses over time, events, what starts a clip, and which clock a
// clip runs on.

#include "engine/core/Animator.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Something that shows a colour, as a sprite display would.
class Tint : public Component, public ColorTarget {
    CHROMA_COMPONENT(Tint)
public:
    Color color;
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
};
CHROMA_REGISTER(Tint)

// Receives animation events and writes them down.
std::vector<std::string> heard;

// Each method takes another kind of argument (text, int, float, none), so one component shows
// which of an event's argument fields reaches the method. What arrives goes into heard in the
// order of the calls, and that order is what the tests compare.
class Listener : public Behaviour {
    CHROMA_COMPONENT(Listener)
public:
    void Note(const std::string& text) { heard.push_back(text); }
    void Hit(int index) { heard.push_back("hit " + std::to_string(index)); }
    void Speed(float value) { heard.push_back("speed " + std::to_string(value).substr(0, 4)); }
    void Ping() { heard.push_back("ping"); }
};
CHROMA_REGISTER(Listener, [](ClassInfo<Listener>& c) {
    c.Method("Note", &Listener::Note);
    c.Method("Hit", &Listener::Hit);
    c.Method("Speed", &Listener::Speed);
    c.Method("Ping", &Listener::Ping);
})

AnimationClip::Track Track(std::string target, std::string property,
                           std::vector<AnimationClip::Key> keys) {
    return {std::move(target), std::move(property), std::move(keys)};
}

AnimationClip::Event Note(float t, std::string text) {
    AnimationClip::Event event;
    event.t = t;
    event.method = "Note";
    event.textArg = std::move(text);
    return event;
}

// The world is new for each test, but heard and the log outlive it, so SetUp empties both.
// Otherwise lines left by one test would break the checks in another that the log is empty or
// holds an exact number of lines.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        Log::Take();
        world.time().maximumDeltaTime = 10; // some cases jump far in one frame
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            world.Frame(dt);
        }
    }
    // An entity with a listener and an animator holding the given clips.
    Animator& Animated(const std::string& name, std::vector<AnimationClip> clips) {
        // The returned reference belongs to the component on the new entity and is good only while
        // that entity lives. Callers that need a default clip set it before the first frame, since
        // it starts on the first tick.
        Entity& e = world.CreateEntity(name);
        e.Add<Listener>();
        auto* animator = e.Add<Animator>();
        animator->clips = std::move(clips);
        return *animator;
    }
    World world{SceneLoader::Files()};
};

// Keys are blended in a straight line, and the first and last keys hold outside their range. Frame
// 3 is t = 0.75: position 0.75 * (2, 4) = (1.5, 3); scale halfway from 1 to 3 between 0.5 and 1,
// so 2; green 1 - 0.75 * 0.5 = 0.625; alpha 0.25. Active doesn't blend: it switches at its key, so
// Wing goes off in this very frame. Tip, below the hidden Wing, still scales to 3 in frame 4.
TEST_F(AnimatorTest, ACodeClipMovesScalesTurnsTintsAndHidesOverTime) {
    AnimationClip clip;
    clip.name = "Show";
    clip.length = 1;
    clip.tracks = {
        Track("", "position", {{0, {0, 0}}, {1, {2, 4}}}),
        Track("Wing/Tip", "scale", {{0.5f, {1}}, {1, {3}}}),
        Track("Wing", "rotation", {{0, {0}}, {0.5f, {90}}, {1, {90}}}),
        Track("Wing/Tip", "color", {{0, {1, 1, 1, 1}}, {1, {0, 0.5f, 1, 0}}}),
        Track("Wing", "active", {{0, {1}}, {0.75f, {0}}}),
    };
    Animator& animator = Animated("Ship", {clip});
    Entity& ship = animator.entity();
    ship.SetLocalPosition({0, 0, 5});
    Entity& wing = world.CreateEntity("Wing", &ship);
    Entity& tip = world.CreateEntity("Tip", &wing);
    auto* tint = tip.Add<Tint>();
    animator.Play("Show");

    struct Row {
        float x, y, scale, rotation, green, alpha;
        bool wingActive;
    };
    // After each frame of 0.25 s; the pose holds after the end.
    const std::vector<Row> rows = {
        {0.5f, 1, 1, 45, 0.875f, 0.75f, true},  {1, 2, 1, 90, 0.75f, 0.5f, true},
        {1.5f, 3, 2, 90, 0.625f, 0.25f, false}, {2, 4, 3, 90, 0.5f, 0, false},
        {2, 4, 3, 90, 0.5f, 0, false},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        Frames(1, 0.25f);
        const Row& r = rows[i];
        EXPECT_FLOAT_EQ(ship.LocalPosition().x, r.x);
        EXPECT_FLOAT_EQ(ship.LocalPosition().y, r.y);
        EXPECT_FLOAT_EQ(ship.LocalPosition().z, 5) << "two values leave z alone";
        EXPECT_FLOAT_EQ(tip.LocalScale().x, r.scale);
        EXPECT_FLOAT_EQ(tip.LocalScale().y, r.scale);
        EXPECT_FLOAT_EQ(wing.LocalRotation(), r.rotation);
        EXPECT_FLOAT_EQ(tint->color.g, r.green);
        EXPECT_FLOAT_EQ(tint->color.a, r.alpha);
        EXPECT_EQ(wing.activeSelf(), r.wingActive);
    }
    EXPECT_FALSE(animator.IsPlaying());
    EXPECT_EQ(animator.CurrentClip(), "Show");
    // A finished clip no longer writes its pose.
    ship.SetLocalPosition({-1, -1, 0});
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(ship.LocalPosition().x, -1);
    EXPECT_TRUE(Log::Pending().empty());
}

TEST_F(AnimatorTest, EventsFireOncePerPassOfTheirTime) {
    struct Case {
        const char* name;
        bool loop;
        std::vector<float> frames;
        float timeScale;
        std::vector<std::string> expected;
    };
    // In the 2.75 s loop two whole passes give a, b, c twice and the third, now at 0.75, adds a
    // and b. When a loop lands exactly on 1, c fires but the next a, due at the same moment, is
    // left to the next frame. At time scale 0 the clip stays at 0 for both frames, yet a is heard
    // once, so the time alone can't decide whether the start is still due.
    const std::vector<Case> cases = {
        {"steady frames", false, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, 1, {"a", "b", "c"}},
        {"one frame past them all", false, {5, 1}, 1, {"a", "b", "c"}},
        {"a loop fires every pass; the start of the next pass waits for its frame",
         true,
         {0.5f, 0.5f, 0.25f},
         1,
         {"a", "b", "c", "a"}},
        {"a loop jumped through", true, {2.75f}, 1, {"a", "b", "c", "a", "b", "c", "a", "b"}},
        {"time scale 0 still fires the start once", false, {0.5f, 0.5f}, 0, {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        world.time().timeScale = c.timeScale;
        AnimationClip clip;
        clip.name = "Beat";
        clip.length = 1;
        clip.loop = c.loop;
        // Listed out of order on purpose: they fire in time order.
        clip.events = {Note(0.5f, "b"), Note(0, "a"), Note(1, "c")};
        Animator& animator = Animated(c.name, {clip});
        animator.Play("Beat");
        for (float dt : c.frames) {
            world.Frame(dt);
        }
        EXPECT_EQ(heard, c.expected);
        // All cases share one world, so a looping animator left in it would go on writing into
        // heard during the next case. What the closing frame of 0 s might add is dropped by the
        // clear at the top.
        world.Destroy(animator.entity());
        world.time().timeScale = 1;
        world.Frame(0);
    }
}

TEST_F(AnimatorTest, AnEventThatStartsAnotherClipEndsTheOldClipsEvents) {
    AnimationClip one;
    one.name = "One";
    one.length = 1;
    AnimationClip::Event chain;
    chain.t = 0.25f;
    chain.method = "Play"; // the animator's own method
    chain.textArg = "Two";
    one.events = {Note(0, "one"), chain, Note(0.25f, "too late"), Note(0.5f, "never")};
    AnimationClip two;
    two.name = "Two";
    two.length = 1;
    two.events = {Note(0, "two")};
    Animator& animator = Animated("Chain", {one, two});
    animator.Play("One");
    Frames(1, 0.5f);
    // Two is already current here, but its event at 0 waits for Two's own first tick, so "two" is
    // heard one frame later.
    EXPECT_EQ(heard, std::vector<std::string>({"one"}));
    EXPECT_EQ(animator.CurrentClip(), "Two");
    Frames(1, 0.5f);
    EXPECT_EQ(heard, std::vector<std::string>({"one", "two"}));
}

TEST_F(AnimatorTest, TriggersAndBooleansStartTheirClips) {
    auto clip = [](const char* name, const char* trigger, const char* whenBool, bool value) {
        AnimationClip c;
        c.name = name;
        // Long enough that no clip ends by itself: the 13 steps below last 6.5 s together.
        c.length = 10;
        c.trigger = trigger;
        c.whenBool = whenBool;
        c.boolValue = value;
        return c;
    };
    Animator& animator =
        Animated("Panel", {clip("Idle", "", "", true), clip("Enter", "trigger", "", true),
                           clip("Fold", "", "fold", true), clip("Unfold", "", "fold", false),
                           clip("Explode", "", "expl", true)});
    animator.defaultClip = "Idle";
    // back() is Explode only until a step below appends Late, so the mark has to be set here.
    animator.clips.back().finalClip = true;

    // Steps build on one another: each starts from the clip, time and Boolean values the one
    // before left. A clip time of 0.5 therefore means the clip started anew in this step, and a
    // larger one that it ran on, as Enter does over three steps with 0.5, 1 and 1.5.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* clip;
        double clipTime; // after one frame of 0.5 s
    };
    const std::vector<Step> steps = {
        {"the default clip starts on the first tick", [] {}, "Idle", 0.5},
        {"a trigger starts its clip", [&] { animator.SetTrigger("trigger"); }, "Enter", 0.5},
        {"and is used up", [] {}, "Enter", 1},
        {"a reset trigger starts nothing",
         [&] {
             animator.SetTrigger("trigger");
             animator.ResetTrigger("trigger");
         },
         "Enter", 1.5},
        {"the first value of a Boolean counts as a change",
         [&] { animator.SetBool("fold", false); }, "Unfold", 0.5},
        {"the same value again changes nothing", [&] { animator.SetBool("fold", false); }, "Unfold",
         1},
        {"a new value starts its clip", [&] { animator.SetBool("fold", true); }, "Fold", 0.5},
        {"a trigger no clip takes waits", [&] { animator.SetTrigger("later"); }, "Fold", 1},
        {"until a clip takes it",
         [&] { animator.clips.push_back(clip("Late", "later", "", true)); }, "Late", 0.5},
        {"the last of several requests wins",
         [&] {
             animator.SetTrigger("trigger");
             animator.SetBool("fold", false);
         },
         "Unfold", 0.5},
        {"Play starts at once and restarts a running clip", [&] { animator.Play("Unfold"); },
         "Unfold", 0.5},
        {"a final clip starts like any other", [&] { animator.SetBool("expl", true); }, "Explode",
         0.5},
        {"and neither a trigger nor a Boolean change cuts it short",
         [&] {
             // fold really changes here, from false to true, so Fold would start if Explode
             // weren't final.
             animator.SetTrigger("trigger");
             animator.SetBool("fold", true);
         },
         "Explode", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        Frames(1, 0.5f);
        EXPECT_EQ(animator.CurrentClip(), step.clip);
        EXPECT_DOUBLE_EQ(animator.ClipTime(), step.clipTime);
    }
    // The change that Explode held off was still stored. A name never set reads as false, yet
    // setting fold to false for the first time counted as a change above, so unset and false
    // aren't the same to the animator.
    EXPECT_TRUE(animator.GetBool("fold"));
    EXPECT_FALSE(animator.GetBool("never set"));
}

// The log gives the event's own time, not the clip's: the single frame runs to 0.6 s, yet the
// lines say 0.25 and 0.50. The text argument stands in quotes, the number doesn't.
TEST_F(AnimatorTest, AnAnimatorThatLogsItsEventsWritesEachOneWithItsArgument) {
    AnimationClip clip;
    clip.name = "Explode";
    clip.length = 1;
    AnimationClip::Event hit;
    hit.t = 0.25f;
    hit.method = "Hit";
    hit.intArg = 2;
    clip.events = {hit, Note(0.5f, "boom")};
    Animator& animator = Animated("Hull", {clip});
    animator.logEvents = true;
    animator.Play("Explode");
    Frames(1, 0.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"hit 2", "boom"}));
    EXPECT_TRUE(Log::Contains("Hull: event Hit(2) in Explode at 0.25 s"));
    EXPECT_TRUE(Log::Contains("Hull: event Note(\"boom\") in Explode at 0.50 s"));
}

// At time scale 0 two frames of 0.25 s carry the menu to 0.5 s, x = 5, and the ship nowhere. At
// 0.5 the menu gains the full 0.5 s more and ends at 10, while the ship gains 2 * 0.25 * 0.5 =
// 0.25 s and stands at 2.5.
TEST_F(AnimatorTest, UnscaledClipsRunAtTimeScaleZeroAndScaledOnesStandStill) {
    AnimationClip slide;
    slide.name = "Slide";
    slide.length = 1;
    slide.tracks = {Track("", "position", {{0, {0, 0}}, {1, {10, 0}}})};
    Animator& menu = Animated("Menu", {slide});
    menu.unscaledTime = true;
    Animator& ship = Animated("Ship", {slide});
    menu.Play("Slide");
    ship.Play("Slide");
    world.time().timeScale = 0;
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(menu.entity().LocalPosition().x, 5);
    EXPECT_FLOAT_EQ(ship.entity().LocalPosition().x, 0);
    world.time().timeScale = 0.5f;
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(menu.entity().LocalPosition().x, 10);
    EXPECT_FLOAT_EQ(ship.entity().LocalPosition().x, 2.5f);
}

TEST_F(AnimatorTest, ClipsLoadFromSceneTextAndPlayOnTheirTrigger) {
    const std::string scene = R"({"entities": [{
        "name": "Camera", "position": [0, 0, -10],
        "components": [{"type": "Listener"}, {"type": "Tint"}, {
            "type": "Animator", "unscaledTime": false, "defaultClip": "",
            "clips": [{
                "name": "Shake", "length": 0.5, "trigger": "Shake",
                "tracks": [
                    {"target": "", "property": "position",
                     "keys": [{"t": 0, "value": [0, 0]}, {"t": 0.25, "value": [1, -1]},
                              {"t": 0.5, "value": [0, 0]}]},
                    {"target": "", "property": "color",
                     "keys": [{"t": 0, "value": [1, 0, 0]}]},
                    {"target": "Lens", "property": "active", "keys": [{"t": 0.25, "value": [0]}]},
                    {"target": "Lens", "property": "rotation",
                     "keys": [{"t": 0, "value": [0]}, {"t": 0.5, "value": [360]}]}],
                "events": [{"t": 0.25, "method": "Hit", "int": 2},
                           {"t": 0.25, "method": "Speed", "float": 1.5},
                           {"t": 0.5, "method": "Ping"}]}]}],
        "children": [{"name": "Lens"}]}]})";
    const engine::Outcome loaded = SceneLoader::InstantiateText(world, "test", scene);
    ASSERT_TRUE(loaded) << loaded.error().Message();
    // gtest evaluates the streamed text only when the check fails, so front() isn't called on an
    // empty log.
    EXPECT_TRUE(Log::Pending().empty()) << Log::Pending().front().text;
    Entity* camera = world.FindByName("Camera");
    ASSERT_NE(camera, nullptr);
    Entity* lens = camera->FindChild("Lens");
    auto* animator = camera->Get<Animator>();
    ASSERT_EQ(animator->clips.size(), 1u);

    Frames(2, 0.25f);
    EXPECT_FALSE(animator->IsPlaying()) << "nothing plays until the trigger";
    animator->SetTrigger("Shake");
    Frames(1, 0.25f);
    // At 0.25 s the position is on its middle key and the single red key holds. Lens turns by 360
    // * 0.25 / 0.5 = 180 degrees: rotation blends the plain numbers and doesn't take 0 and 360 for
    // the same angle. Its active track hides it in the same frame, which doesn't stop the rotation
    // track after it.
    EXPECT_FLOAT_EQ(camera->LocalPosition().x, 1);
    EXPECT_FLOAT_EQ(camera->LocalPosition().z, -10);
    EXPECT_EQ(camera->Get<Tint>()->color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(lens->activeSelf());
    EXPECT_FLOAT_EQ(lens->LocalRotation(), 180);
    EXPECT_EQ(heard, std::vector<std::string>({"hit 2", "speed 1.50"}));
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(camera->LocalPosition().x, 0);
    EXPECT_EQ(heard.back(), "ping");

    // A copy takes the clips but none of the playback.
    Entity* copy = world.Clone(*camera);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Get<Animator>()->clips.size(), 1u);
    EXPECT_EQ(copy->Get<Animator>()->CurrentClip(), "");
}

// The mistakes are met again and again: the tracks run in all six frames, and the clip, 1 s long,
// loops within the 1.5 s. Five lines, three for tracks, one for the event and one for the clip
// name, show that each is reported a single time.
TEST_F(AnimatorTest, BadClipDataIsLoggedOnceAndTheRestPlays) {
    AnimationClip clip;
    clip.name = "Odd";
    clip.length = 1;
    clip.loop = true;
    clip.tracks = {
        Track("", "wobble", {{0, {1}}}),
        Track("Missing/Child", "position", {{0, {1, 1}}}),
        Track("", "color", {{0, {1, 1}}}),
        Track("", "scale", {{0, {2}}}),
    };
    AnimationClip::Event unknown;
    unknown.method = "Nobody";
    clip.events = {unknown};
    // A misspelt key inside a keyframe is still reported by the scene loader.
    ASSERT_TRUE(SceneLoader::InstantiateText(world, "typo", R"({"entities": [{"name": "T",
        "components": [{"type": "Animator", "clips": [{"name": "A", "tracks": [{"property":
        "scale", "keys": [{"time": 0, "value": [1]}]}]}]}]}]})"));
    EXPECT_TRUE(Log::Contains("clips[0].tracks[0].keys[0]: unknown key \"time\""));
    Log::Take();

    Animator& animator = Animated("Odd", {clip});
    animator.Play("Odd");
    animator.Play("NoSuchClip");
    Frames(6, 0.25f);
    EXPECT_FLOAT_EQ(animator.entity().LocalScale().x, 2);
    const auto lines = Log::Take();
    ASSERT_EQ(lines.size(), 5u);
    for (const char* expected :
         {"unknown property \"wobble\"", "no child at \"Missing/Child\"",
          "a color key needs at least 3 values", "method \"Nobody\"", "no clip named"}) {
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const LogLine& line) {
            return line.text.find(expected) != std::string::npos;
        })) << expected;
    }
}

// Renames its entity when it is first made active, as a behaviour's Created hook may.
class Renamer : public Behaviour {
    CHROMA_COMPONENT(Renamer)
public:
    void Created() override { entity().name = "Gone"; }
};
CHROMA_REGISTER(Renamer)

TEST_F(AnimatorTest, ATrackAfterOneThatShowsAnEntityLooksForItsTargetAgain) {
    // Showing Pod runs Created, which renames it to Gone, before the position track is applied.
    // Looked up then, the name finds nothing and x stays 0; a target found ahead for both tracks
    // would be moved to 3. The animator therefore can't keep an entity it looked up across a track
    // that may run other code.
    AnimationClip clip;
    clip.name = "Dock";
    clip.tracks = {
        Track("Pod", "active", {{0, {1}}}),
        Track("Pod", "position", {{0, {3, 3}}}),
    };
    Animator& animator = Animated("Ship", {clip});
    Entity& pod = world.CreateEntity("Pod", &animator.entity());
    // Hidden before Renamer is added, so that Created waits for the clip's active track and
    // doesn't rename Pod early.
    pod.SetActive(false);
    pod.Add<Renamer>();
    animator.Play("Dock");
    Frames(1, 0.25f);
    EXPECT_TRUE(pod.activeSelf());
    EXPECT_EQ(pod.name, "Gone");
    EXPECT_FLOAT_EQ(pod.LocalPosition().x, 0) << "the second track has no Pod to move any more";
    EXPECT_TRUE(Log::Contains("no child at \"Pod\""));
}

TEST(AnimationTrackTest, OnlyTheExactPropertyNamesAreKnown) {
    using P = AnimationClip::Property;
    // The near misses catch a looser comparison: another case, a letter more or less, a trailing
    // blank. The empty name is unknown too.
    const std::pair<const char*, P> cases[] = {
        {"position", P::Position}, {"scale", P::Scale},    {"rotation", P::Rotation},
        {"color", P::Color},       {"active", P::Active},  {"", P::Unknown},
        {"Scale", P::Unknown},     {"colour", P::Unknown}, {"positions", P::Unknown},
        {"rotatio", P::Unknown},   {"activ", P::Unknown},  {"scale ", P::Unknown},
    };
    for (const auto& [name, kind] : cases) {
        AnimationClip::Track track;
        track.property = name;
        EXPECT_EQ(track.Kind(), kind) << '"' << name << '"';
    }
}

} // namespace
