// The world's frame: when each hook, delayed call and routine runs, destroys, templates, scene
// loads and kept entities.

#include "engine/core/World.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Camera.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SpriteDisplay.h"
#include "engine/core/WorldSystems.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Every probe writes "what@frame" into one shared journal.
std::vector<std::string> journal;

// The hooks do nothing but write to the journal, so a test checks hook order by comparing the
// journal with a list of strings. The flags switch on extra work and are set by the test from
// outside.
class Probe : public Behaviour {
    CHROMA_COMPONENT(Probe)
public:
    int value = 0;
    EntityRef partner;
    Ref<Probe> partnerProbe;
    bool invokeOnFirstTick = false;
    // Read in Created, which runs inside AddComponent, so it has to be set before the component is
    // added. That is why tests that need it build the probe with make_unique first instead of
    // calling Add<Probe>().
    bool routineOnCreated = false;
    bool destroyOnTick = false;

    // These names are the keys scene files use, as in "value": 3 or "partner": "Manager", and an
    // override such as "Probe.value" reaches the same field. The three flags are not listed here.
    void Fields(FieldVisitor& v) override {
        v("value", value);
        v("partner", partner);
        v("partnerProbe", partnerProbe);
    }
    // The frame is read when the entry is written: a hook that runs before any frame gives "@0",
    // and one inside the first frame gives "@1".
    void Note(const std::string& what) {
        journal.push_back(what + "@" + std::to_string(world().time().frameCount));
    }
    void Created() override {
        Note("created");
        if (routineOnCreated) {
            StartRoutine(Steps());
        }
    }
    void FirstTick() override {
        Note("first");
        if (invokeOnFirstTick) {
            Invoke("Ping", 0);
        }
    }
    void Tick(float) override {
        Note("tick");
        // The note comes before the destroy, so the tick that asks for it is still in the journal
        // ahead of "destroyed".
        if (destroyOnTick) {
            world().Destroy(entity());
        }
    }
    void FixedTick(float) override { Note("fixed"); }
    void Destroyed() override { Note("destroyed"); }
    void Ping() { Note("call"); }
    // The body runs up to the first co_await as soon as the routine is started. The two waits use
    // different clocks, the first following the time scale and the second not, and each takes 0.02
    // s, one default frame of the fixture.
    Routine Steps() {
        Note("routine-start");
        co_await Wait(0.02f);
        Note("routine-wait");
        co_await WaitUnscaled(0.02f);
        Note("routine-unscaled");
    }
};
// Invoke finds its target by text, so "Ping" has to be registered under the name the tests pass.
CHROMA_REGISTER(Probe, [](ClassInfo<Probe>& c) { c.Method("Ping", &Probe::Ping); })

// One per process: a later copy removes itself when it is created.
class Keeper : public Behaviour {
    CHROMA_COMPONENT(Keeper)
public:
    // Static, so it outlives a world and a scene load. That lets a copy made by a later scene find
    // the first one, and it is also why the fixture resets it before each test.
    static inline EntityRef instance;
    void Created() override {
        // The handle reads empty once its entity is gone, so a new Keeper may then take the place.
        // The second half of the test keeps an entity from taking itself for a rival.
        if (instance && instance.Get() != &entity()) {
            world().Destroy(entity());
            return;
        }
        instance = EntityRef(&entity());
        world().KeepAcrossScenes(entity());
    }
};
CHROMA_REGISTER(Keeper)

class WorldTest : public ::testing::Test {
protected:
    // Each test gets a new fixture and so a new world, but the journal and Keeper::instance belong
    // to the process and would carry over. The fixed step is set equal to the default frame of
    // 0.02 s, so a default frame holds one fixed step.
    void SetUp() override {
        journal.clear();
        Keeper::instance.Reset();
        world.time().fixedDeltaTime = 0.02f;
    }
    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) {
            world.Frame(dt);
        }
    }
    // Matches the whole entry, frame included: Logged("call@1") stays false if the call ran on
    // frame 4.
    bool Logged(const std::string& entry) const {
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }
    World world{SceneLoader::Files()};
};

TEST(WorldHandlesTest, AHandleKeptFromAnEarlierWorldReadsEmpty) {
    Ref<Probe> kept;
    {
        // The inner scope ends this world while the handle lives on, which is the state under
        // test.
        World first{SceneLoader::Files()};
        kept = first.CreateEntity("probe").Add<Probe>();
        ASSERT_NE(kept.Get(), nullptr);
    }
    // The same entity made the same way in the next world: same slot, another kind of component.
    World second{SceneLoader::Files()};
    // If the handle went by slot alone, it would now find a SpriteDisplay and hand it out as a
    // Probe.
    second.CreateEntity("stand-in").Add<SpriteDisplay>();
    EXPECT_EQ(kept.Get(), nullptr);
}

// Pins the order inside a frame in one exact list: first tick, fixed tick, tick, delayed calls,
// routines, and destroys at the end.
TEST_F(WorldTest, HooksRunOnTheFramesTheFrameOrderGives) {
    Entity& e = world.CreateEntity("probe");
    auto probe = std::make_unique<Probe>();
    probe->invokeOnFirstTick = true;
    probe->routineOnCreated = true;
    // Created runs at once (frame 0, before any frame), as does a routine up to its first wait.
    e.AddComponent(std::move(probe));
    Frames(1);
    // Set between the frames, so frame 1 runs in full and the destroy begins in the tick of frame
    // 2.
    e.Get<Probe>()->destroyOnTick = true;
    Frames(1);

    // The zero-delay call asked for in the first tick runs later in that same frame, as "call@1".
    // The 0.02 s wait begun at frame 0 is over after one frame of 0.02 s, hence "routine-wait@1".
    // On frame 2 the fixed tick still runs, because it comes before the tick that destroys.
    const std::vector<std::string> expected = {
        "created@0", "routine-start@0", "first@1", "fixed@1", "tick@1",
        "call@1",    "routine-wait@1",  "fixed@2", "tick@2",  "destroyed@2",
    };
    // The routine's unscaled wait was due on frame 2 too, but the entity was destroyed in that
    // frame's tick, which drops the routine.
    EXPECT_EQ(journal, expected);
}

// Frames of 5 ms: a fixed step runs on every fourth frame only, so on the others the tick phase
// alone gives first ticks.
TEST_F(WorldTest, EveryBehaviourGetsItsFirstTickBeforeItRunsWhateverCameFirst) {
    // Adds a Probe to its own entity in the middle of a fixed step, and only if there is none, so
    // later steps add no more. It writes nothing to the journal itself.
    struct Grower : Behaviour {
        CHROMA_COMPONENT(Grower)
        void FixedTick(float) override {
            if (!entity().Get<Probe>()) {
                entity().Add<Probe>();
            }
        }
    };
    // A class local to a function is registered by this object instead of the macro. Being static,
    // the object is made once and stays for the rest of the process.
    static const Registration<Grower> registration;
    // One behaviour enabled only later, one whose entity wakes later, one destroyed before it
    // ever ran.
    auto* late = world.CreateEntity("late").Add<Probe>();
    // The entity is active, so Created has already run and logged "created@0". Only the first tick
    // is held back while the behaviour is disabled.
    late->enabled = false;
    Entity& sleeper = world.CreateEntity("sleeper");
    // Switched off before the probe is added, so Created waits too and is logged only when the
    // entity wakes, as "created@4".
    sleeper.SetActive(false);
    sleeper.Add<Probe>();
    Entity& gone = world.CreateEntity("gone");
    gone.Add<Probe>();
    // The destroy is begun before any frame, so this probe logs "created@0" and "destroyed@1" with
    // no first tick between them.
    world.Destroy(gone);
    Frames(2, 0.005f);
    late->enabled = true;
    Frames(2, 0.005f);
    sleeper.SetActive(true);
    Frames(1, 0.005f);
    // Two "created@0" come from late and gone. Enabled after frame 2, late gets its first tick on
    // frame 3. Frame 4 reaches 4 x 5 ms = 20 ms and holds the fixed step. The sleeper wakes after
    // frame 4, so its "created@4" follows that frame's tick, and on frame 5 its first tick comes
    // before either probe ticks.
    EXPECT_EQ(journal, (std::vector<std::string>{"created@0", "created@0", "destroyed@1", "first@3",
                                                 "tick@3", "fixed@4", "tick@4", "created@4",
                                                 "first@5", "tick@5", "tick@5"}));

    // A behaviour given to its own entity by another one's fixed tick runs in that same step.
    journal.clear();
    world.CreateEntity("grower").Add<Grower>();
    Frames(3, 0.005f);
    // The next fixed step falls on frame 8, at 40 ms. Only that frame's entries are compared, so
    // the plain ticks of frames 6 and 7 are dropped.
    std::erase_if(journal, [](const std::string& s) { return !s.ends_with("@8"); });
    // The first two "fixed@8" are the older probes. Then the Grower adds the third, which is
    // created, gets its first tick and joins the same fixed step, all before the tick phase in
    // which the three tick.
    EXPECT_EQ(journal, (std::vector<std::string>{"fixed@8", "fixed@8", "created@8", "first@8",
                                                 "fixed@8", "tick@8", "tick@8", "tick@8"}));
}

// With a scale of 0 the world's time stands still, so a call due in 0.5 s cannot come due and no
// fixed step runs, yet Tick still runs each frame and a call with no delay needs no time to pass.
TEST_F(WorldTest, TimeScaleZeroStopsScaledTimersButNotZeroDelays) {
    Entity& e = world.CreateEntity("probe");
    auto* probe = e.Add<Probe>();
    world.time().timeScale = 0;
    probe->Invoke("Ping", 0.5f);
    Frames(3);
    EXPECT_FALSE(Logged("call@1"));
    EXPECT_FALSE(Logged("fixed@1"));
    EXPECT_TRUE(Logged("tick@1"));

    // Three frames have run, so the call lands on frame 4 although the clock still reads 0.
    probe->Invoke("Ping", 0);
    Frames(1);
    EXPECT_TRUE(Logged("call@4"));
    EXPECT_EQ(world.time().time, 0.0);

    world.time().timeScale = 1;
    // 30 frames of 0.02 s make 0.6 s, enough for the 0.5 s call held back so far. The two calls
    // counted below are that one and the zero-delay one, so neither was lost or repeated.
    Frames(30);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& s) { return s.rfind("call@", 0) == 0; }),
              2);
}

TEST_F(WorldTest, AZeroDelayCallScheduledByItselfWaitsForTheNextFrame) {
    struct Again : Behaviour {
        CHROMA_COMPONENT(Again)
        int runs = 0;
        // Schedules itself again from inside the call. If a zero delay could be served in the same
        // pass, this would keep the frame from ending; one run a frame gives 3 runs in 3 frames.
        void Run() {
            ++runs;
            Invoke("Run", 0);
        }
    };
    static const Registration<Again> registration(
        [](ClassInfo<Again>& c) { c.Method("Run", &Again::Run); });
    auto* again = world.CreateEntity("again").Add<Again>();
    again->Invoke("Run", 0);
    Frames(3);
    EXPECT_EQ(again->runs, 3);
}

// Looks the camera up after each change, so an answer remembered from the lookup before would show
// as a wrong result. Entity order decides which camera comes first, not the order in which the
// cameras were added.
TEST_F(WorldTest, TheFirstActiveComponentOfATypeFollowsEveryChangeBetweenLookups) {
    Entity& holder = world.CreateEntity("holder");
    Entity& first = world.CreateEntity("first", &holder);
    Entity& second = world.CreateEntity("second");
    // Asked before any camera exists, so a remembered "none" has to give way when the first one is
    // added.
    EXPECT_EQ(Camera::Main(world), nullptr);
    auto* late = static_cast<Camera*>(second.AddComponent(std::make_unique<Camera>()));
    EXPECT_EQ(Camera::Main(world), late) << "a component added";
    auto* early = static_cast<Camera*>(first.AddComponent(std::make_unique<Camera>()));
    EXPECT_EQ(Camera::Main(world), early) << "one added to an entity made earlier";
    holder.SetActive(false);
    EXPECT_EQ(Camera::Main(world), late) << "its parent switched off";
    holder.SetActive(true);
    EXPECT_EQ(Camera::Main(world), early) << "and on again";
    // Moves the earlier camera out from under holder, so that switching off second alone hides
    // both.
    first.SetParent(&second);
    second.SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr) << "both under a switched-off parent";
    second.SetActive(true);
    world.Destroy(first);
    // No frame has run since Destroy, so the entity still exists, but the lookup already passes it
    // over.
    EXPECT_EQ(Camera::Main(world), late) << "a destroy begun";
    // Lets the destroyed entity really go before second is copied.
    Frames(1);
    Entity* copy = world.Clone(second);
    ASSERT_NE(copy, nullptr);
    world.Destroy(second);
    EXPECT_EQ(Camera::Main(world), copy->Get<Camera>()) << "a copy made";
}

TEST_F(WorldTest, ADestroyedEntityReadsEmptyAndItsCallsAndRoutinesNeverRun) {
    Entity& e = world.CreateEntity("doomed");
    auto owned = std::make_unique<Probe>();
    // Gives the entity a waiting routine as well as the delayed call below, so both kinds of
    // pending work are covered by one destroy.
    owned->routineOnCreated = true;
    auto* probe = static_cast<Probe*>(e.AddComponent(std::move(owned)));
    EntityRef ref(&e);
    Ref<Probe> probeRef(probe);
    probe->Invoke("Ping", 0.5f);
    world.Destroy(e);
    EXPECT_TRUE(ref); // still there until the end of the frame
    // The frame's end frees the entity and its probe, so the raw pointer must not be used from
    // here on; only the two handles may be asked.
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(probeRef.Get(), nullptr);
    // A new entity in the freed slot is not found through the old handle.
    world.CreateEntity("newcomer");
    EXPECT_FALSE(ref);
    // The call was due after 0.5 s, which at 0.02 s a frame is frame 25, so 40 more frames go well
    // past it. The routine's wait would have ended on frame 1.
    Frames(40);
    EXPECT_FALSE(Logged("call@25"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "routine-wait@1"), 0);
}

// References are set up in both directions of interest: root to child inside the template, by
// entity and by component, and child to an entity outside it.
TEST_F(WorldTest, ATemplateCopyRemapsInsideReferencesAndKeepsOutsideOnes) {
    Entity& outside = world.CreateEntity("outside");
    Entity& templ = world.CreateTemplate("Pair");
    Entity& child = world.CreateEntity("child", &templ);
    auto* rootProbe = templ.Add<Probe>();
    auto* childProbe = child.Add<Probe>();
    rootProbe->value = 7;
    rootProbe->partner = EntityRef(&child);
    rootProbe->partnerProbe = childProbe;
    childProbe->partner = EntityRef(&outside);
    Frames(1);
    // Adding the probes to a template logged no "created" either, so the journal is still wholly
    // empty.
    EXPECT_TRUE(journal.empty()) << "a template never ticks";

    // Gives the copy its place and a rotation in degrees at once; both are read back below.
    Entity* copy = world.Spawn(TemplateRef("Pair"), {1, 2, 0}, 90);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->Get<Probe>();
    Entity* copiedChild = copy->FindChild("child");
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_EQ(copied->value, 7);
    // Had the reference been copied as it stood, it would name the template's own child.
    EXPECT_EQ(copied->partner.Get(), copiedChild);
    EXPECT_EQ(copied->partnerProbe.Get(), copiedChild->Get<Probe>());
    EXPECT_EQ(copiedChild->Get<Probe>()->partner.Get(), &outside);
    EXPECT_FLOAT_EQ(copy->Position().x, 1);
    EXPECT_FLOAT_EQ(copy->Rotation(), 90);
    // One for the root and one for the child. The frame number is still 1, since Created runs
    // within Spawn and not in the next frame.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "created@1"), 2);
}

// Tag lookups answer from an index; after every kind of change they must agree with a walk
// over the live entities.
TEST_F(WorldTest, TagLookupsAgreeWithAWalkThroughSpawnsDestroysActivityAndRetags) {
    // The empty tag takes an entity out of both groups; only "A" and "B" are looked up.
    const std::vector<std::string> tags = {"A", "B", ""};
    // The plain answer the index is held to. Its order counts too, since whole vectors are
    // compared and FindWithTag must give the first entry.
    auto walk = [&](const std::string& tag) {
        std::vector<Entity*> found;
        world.ForEachLive([&](Entity& e) {
            if (e.tag == tag && e.ActiveInScene()) {
                found.push_back(&e);
            }
        });
        return found;
    };
    auto check = [&](const std::string& step) {
        for (const std::string tag : {"A", "B"}) {
            const std::vector<Entity*> expected = walk(tag);
            EXPECT_EQ(world.FindAllWithTag(tag), expected) << step << ", tag " << tag;
            EXPECT_EQ(world.FindWithTag(tag), expected.empty() ? nullptr : expected.front())
                << step << ", tag " << tag;
        }
    };
    Entity& templ = world.CreateTemplate("Tagged");
    templ.tag = "A";
    world.CreateEntity("templateChild", &templ).tag = "B";
    check("templates are never found");

    // A fixed seed repeats the same 400 steps on every run, so a failing step number can be gone
    // back to.
    Random::Seed(99);
    // Handles and not pointers, since entities in the list are destroyed as the steps go on.
    std::vector<EntityRef> made;
    for (int step = 0; step < 400; ++step) {
        std::vector<Entity*> live;
        for (const EntityRef& ref : made) {
            // A destroyed entity stays readable until a frame ends, so pending ones are left out
            // by hand and never chosen for another change.
            if (Entity* e = ref.Get(); e && !e->DestroyPending()) {
                live.push_back(e);
            }
        }
        // Range includes both ends, hence size - 1. With nothing alive the choice is null, which
        // the cases below check or pass on as "no parent".
        Entity* some =
            live.empty() ? nullptr : live[size_t(Random::Range(0, int(live.size()) - 1))];
        switch (Random::Range(0, 6)) {
        case 0:
            made.emplace_back(&world.CreateEntity("e", Random::Range(0, 1) ? some : nullptr));
            made.back().Get()->tag = tags[size_t(Random::Range(0, 2))];
            break;
        case 1:
            if (Entity* copy = world.Spawn(TemplateRef("Tagged"), {0, 0, 0}, 0, some)) {
                made.emplace_back(copy);
                // The copied child is tracked too, so later steps can retag, move or destroy it
                // apart from its root.
                made.emplace_back(copy->FindChild("templateChild"));
            }
            break;
        case 2:
            if (some) some->tag = tags[size_t(Random::Range(0, 2))];
            break;
        case 3:
            if (some) some->SetActive(!some->activeSelf());
            break;
        case 4:
            if (some) world.Destroy(*some);
            break;
        case 5:
            Frames(1);
            break;
        case 6:
            // The new parent is the oldest live entity, and new entities are likewise only put
            // under older ones. A parent thus always stands before its child in the list, and no
            // loop of parents can form.
            if (some && live.size() > 1)
                some->SetParent(live.front() == some ? nullptr : live.front());
            break;
        }
        // Checked after every single step, so the first disagreement names the change that caused
        // it.
        check("step " + std::to_string(step));
    }
}

TEST_F(WorldTest, TransformsComposeThroughParents) {
    Entity& parent = world.CreateEntity("parent");
    Entity& child = world.CreateEntity("child", &parent);
    parent.SetLocalPosition({1, 0, 0});
    parent.SetLocalRotation(90);
    parent.SetLocalScale({2, 2});
    child.SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then offset: (1, 0) doubled is (2, 0), turned by 90 degrees is (0, 2),
    // and moved by (1, 0) is (1, 2).
    EXPECT_NEAR(child.Position().x, 1, 1e-5);
    EXPECT_NEAR(child.Position().y, 2, 1e-5);
    // Takes a world position, so it has to be undone through the parent: (5, 5) less (1, 0) is (4,
    // 5), turned back (5, -4), halved (2.5, -2) as the local position.
    child.SetPosition({5, 5, 0});
    EXPECT_NEAR(child.Position().x, 5, 1e-5);
    EXPECT_NEAR(child.Position().y, 5, 1e-5);
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInScene());
}

// Gives each test its own game data folder on disk, with the scenes and templates folders already
// there, and points the file layer at it.
class SceneTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("chroma-scenes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes" / "templates");
        Files::SetGameDataDirectory(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a load reads it. An existing file is replaced.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(dir / relative) << text;
    }
    std::filesystem::path dir;
};

TEST_F(SceneTest, AKeptEntitySurvivesASceneLoadAndALaterCopyRemovesItself) {
    const std::string scene = R"({"entities": [
        {"name": "Manager", "components": [{"type": "Keeper"}]},
        {"name": "Local", "components": [{"type": "Probe", "value": 3, "partner": "Manager"}]}]})";
    Write("scenes/One.json", scene);
    Write("scenes/Two.json", scene);
    ASSERT_TRUE(world.LoadSceneNow("One"));
    Entity* manager = world.FindByName("Manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(world.FindByName("Local")->Get<Probe>()->partner.Get(), manager);
    EntityRef kept(manager);
    EntityRef local(world.FindByName("Local"));

    // Only asks for the load, which is carried out within the next frame, unlike LoadSceneNow.
    world.LoadScene("Two");
    Frames(1);
    EXPECT_EQ(world.SceneName(), "Two");
    EXPECT_TRUE(kept);
    EXPECT_FALSE(local);
    Frames(1);
    // Both scenes hold a Manager, so a count of one means the second removed itself. One Probe
    // means the first scene's Local went and the second's arrived.
    EXPECT_EQ(world.FindAllByType<Keeper>().size(), 1u);
    EXPECT_EQ(world.FindAllByType<Probe>().size(), 1u);
}

TEST_F(SceneTest, BadValuesAreLoggedWithTheirPathAndTheRestLoads) {
    // Empties the log, so that what is found below was written by this load.
    Log::Take();
    Write("scenes/Bad.json", R"({"entities": [
        {"name": "A", "components": [{"type": "Probe", "value": "seven", "colour": 1},
                                     {"type": "Nothing"}]},
        {"name": "B", "components": [{"type": "Probe", "value": 2, "partner": "Nobody"}]}]})");
    ASSERT_TRUE(world.LoadSceneNow("Bad"));
    EXPECT_TRUE(Log::Contains("scenes/Bad.json: entities[0].components[0] (Probe).value"));
    EXPECT_TRUE(Log::Contains("unknown key \"colour\""));
    EXPECT_TRUE(Log::Contains("unknown component type \"Nothing\""));
    EXPECT_TRUE(Log::Contains("no entity named \"Nobody\""));
    // The reference to "Nobody" failed, but the other field of the same component was still set.
    EXPECT_EQ(world.FindByName("B")->Get<Probe>()->value, 2);
}

TEST_F(SceneTest, ASceneDeclaresItsCollisionLayersAndBadEntriesAreLeftOut) {
    Log::Take();
    // Four kinds of entry: one that meets another, one with an empty list, one of the wrong type,
    // and one whose list holds both a declared and an undeclared name.
    Write("scenes/Layered.json", R"({"layers": {"ship": ["enemy"], "enemy": [], "pickup": "ship",
                                      "shield": ["enemy", "ghost"]},
                                     "entities": []})");
    ASSERT_TRUE(world.LoadSceneNow("Layered"));
    const CollisionLayers& layers = world.systems().collisionLayers();
    // Only "ship" lists "enemy", and the question is put from the other side. Further down,
    // "shield" keeps its good name although "ghost" beside it is reported.
    EXPECT_TRUE(layers.Meet("enemy", "ship")) << "meeting goes both ways";
    EXPECT_TRUE(layers.Meet("shield", "enemy"));
    EXPECT_FALSE(layers.Meet("enemy", "enemy"));
    EXPECT_FALSE(layers.FilterOf("pickup")) << "a bad entry declares no layer";
    EXPECT_TRUE(Log::Contains("layers.pickup: expected an array of layer names"));
    EXPECT_TRUE(Log::Contains("layer \"ghost\" is met but not declared"));

    // A scene without layers clears those of the scene before it.
    Write("scenes/Plain.json", R"({"entities": []})");
    ASSERT_TRUE(world.LoadSceneNow("Plain"));
    EXPECT_TRUE(world.systems().collisionLayers().Empty());
}

TEST_F(SceneTest, ABrokenSceneFileChangesNothing) {
    Write("scenes/Good.json", R"({"entities": [{"name": "Stays"}]})");
    Write("scenes/Broken.json", R"({"entities": [{"name": )");
    ASSERT_TRUE(world.LoadSceneNow("Good"));
    const Outcome broken = world.LoadSceneNow("Broken");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().file, "scenes/Broken.json");
    EXPECT_NE(broken.error().Message().find("scenes/Broken.json: not valid JSON"),
              std::string::npos);
    EXPECT_NE(world.FindByName("Stays"), nullptr);
    // A name that leads out of the scenes folder is refused like any failed load, and the current
    // scene stays.
    EXPECT_FALSE(world.LoadSceneNow("../etc/passwd"));
    EXPECT_EQ(world.SceneName(), "Good");
}

TEST_F(SceneTest, TemplatesLoadFromFilesOnFirstSpawn) {
    Write("scenes/templates/Shot.json",
          R"({"name": "Shot", "tag": "Bullet", "components": [{"type": "Probe", "value": 9}]})");
    Entity* shot = world.Spawn(TemplateRef("Shot"), {3, 0, 0});
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->tag, "Bullet");
    EXPECT_EQ(shot->Get<Probe>()->value, 9);
    EXPECT_EQ(world.FindAllWithTag("Bullet").size(), 1u);
    // A template with no file gives null, so callers of Spawn have to expect it.
    EXPECT_EQ(world.Spawn(TemplateRef("Missing"), {}), nullptr);
}

// A card with a handle to its own face: every instance's handle names its own face, whatever
// the instance renames it to.
constexpr const char* kCard =
    R"({"name": "Card", "components": [{"type": "Probe", "value": 1, "partner": "Face"}],
    "children": [{"name": "Face", "components": [{"type": "Probe", "value": 2}]},
                 {"name": "Back", "active": false}]})";

TEST_F(SceneTest, TemplateInstancesTakeTheirOverridesAndKeepTheirHandlesInside) {
    Write("scenes/templates/Card.json", kCard);
    // An override key is an optional child path ending in "/", then either a property of that
    // entity, as in "Face/name", or a component and its field, as in "Probe.value".
    Write("scenes/Deck.json", R"({"entities": [
        {"name": "Table"},
        {"template": "Card", "name": "Ace", "position": [1, 2],
         "overrides": {"Probe.value": 11, "Face/name": "Ace Face", "Face/Probe.partner": "Table",
                       "Back/active": true},
         "children": [{"name": "Extra"}]},
        {"template": "Card", "name": "King", "overrides": {"Face/name": "King Face"}},
        {"name": "Reader", "components": [{"type": "Probe", "partner": "King Face"}]}]})");
    Log::Take();
    ASSERT_TRUE(world.LoadSceneNow("Deck"));
    // None of the overrides, nor the reference to a name that exists only through an override, may
    // be reported as a fault.
    EXPECT_TRUE(Log::Take().empty());
    Entity* ace = world.FindByName("Ace");
    Entity* king = world.FindByName("King");
    ASSERT_TRUE(ace && king);
    EXPECT_EQ(ace->Get<Probe>()->value, 11);
    // The King still has the template's own value, so the Ace's override went into its copy and
    // not into the shared template.
    EXPECT_EQ(king->Get<Probe>()->value, 1);
    EXPECT_EQ(ace->Get<Probe>()->partner.Get(), world.FindByName("Ace Face"));
    EXPECT_EQ(king->Get<Probe>()->partner.Get(), world.FindByName("King Face"));
    EXPECT_EQ(world.FindByName("Ace Face")->Get<Probe>()->partner.Get(), world.FindByName("Table"));
    EXPECT_EQ(world.FindByName("King Face")->Get<Probe>()->value, 2);
    EXPECT_EQ(world.FindByName("Reader")->Get<Probe>()->partner.Get(),
              world.FindByName("King Face"));
    EXPECT_TRUE(ace->FindChild("Back")->ActiveInScene());
    EXPECT_FALSE(king->FindChild("Back")->ActiveInScene());
    EXPECT_NE(ace->FindChild("Extra"), nullptr);
    EXPECT_FLOAT_EQ(ace->Position().y, 2);
}

TEST_F(SceneTest, KeptDocumentsBuildAsTheFilesDidThoughTheFilesChangeAndBrokenOnesStillReport) {
    Write("scenes/templates/Card.json", kCard);
    Write("scenes/templates/Shot.json", R"({"name": "Shot", "components": [{"type": "Probe",
                                           "value": 9}]})");
    Write("scenes/Deck.json", R"({"entities": [{"template": "Card", "name": "Ace"}]})");
    Write("scenes/Broken.json", R"({"entities": [)");
    // Has to come after the files are written and before they are changed, since it is the state
    // at this moment that later loads build from.
    SceneLoader::KeepDocuments();
    // The kept documents outlive the world and the fixture. A failed ASSERT returns from the test
    // early, so forgetting them is left to a destructor.
    struct Forget {
        ~Forget() { SceneLoader::ForgetDocuments(); }
    } forget;
    // What is on disk from now on is not what is built.
    Write("scenes/templates/Card.json", R"({"name": "Other"})");
    std::filesystem::remove(dir / "scenes/templates/Shot.json");
    std::filesystem::remove(dir / "scenes/Deck.json");

    ASSERT_TRUE(world.LoadSceneNow("Deck"));
    Entity* ace = world.FindByName("Ace");
    ASSERT_NE(ace, nullptr);
    EXPECT_EQ(ace->Get<Probe>()->partner.Get(), ace->FindChild("Face"));
    Entity* shot = world.Spawn(TemplateRef("Shot"), {});
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->Get<Probe>()->value, 9);

    // A file that did not parse was not kept: it is read at its load and reports its fault,
    // and one mended since loads.
    const Outcome broken = world.LoadSceneNow("Broken");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().Message().find("not valid JSON"), std::string::npos);
    Write("scenes/Broken.json", R"({"entities": [{"name": "Mended"}]})");
    ASSERT_TRUE(world.LoadSceneNow("Broken"));
    EXPECT_NE(world.FindByName("Mended"), nullptr);
}

TEST_F(SceneTest, BadInstancesAreLoggedWithTheirPathAndTheRestLoads) {
    Write("scenes/templates/Card.json", kCard);
    // A template that is an instance of itself, which would never finish building if it were
    // followed.
    Write("scenes/templates/Loop.json", R"({"template": "Loop"})");
    const struct {
        const char* instance;
        const char* logged;
    } cases[] = {
        {R"({"template": "Nope"})", "entities[0].template: cannot read template \"Nope\""},
        {R"({"template": "../Card"})", "entities[0].template: expected a template name"},
        {R"({"template": "Loop"})", "entities[0] (Loop).template: template Loop contains itself"},
        {R"({"template": "Card", "overrides": []})", "entities[0].overrides: expected an object"},
        {R"({"template": "Card", "overrides": {"Nobody/name": "x"}})",
         "entities[0].overrides[Nobody/name]: no child \"Nobody\" in template Card"},
        {R"({"template": "Card", "overrides": {"Face/Button.picture": "x"}})",
         "entities[0].overrides[Face/Button.picture]: \"Face\" has no Button in template Card"},
        {R"({"template": "Card", "overrides": {"Face/Probe.colour": 1}})",
         "entities[0].overrides[Face/Probe]: unknown key \"colour\""},
        {R"({"template": "Card", "overrides": {"Probe.value": "seven"}})",
         "entities[0].overrides[Probe].value"},
        {R"({"template": "Card", "overrides": {"Face/flying": true}})",
         "entities[0].overrides[Face/flying]: an override sets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instance);
        // The faulty instance is put first, so its messages speak of entities[0], and a sound
        // entity follows to show that loading went on past it.
        Write("scenes/Bad.json",
              std::string(R"({"entities": [)") + c.instance + R"(, {"name": "Good"}]})");
        // Emptied for each case, so a message from the case before cannot satisfy this one.
        Log::Take();
        ASSERT_TRUE(world.LoadSceneNow("Bad"));
        EXPECT_TRUE(Log::Contains(std::string("scenes/Bad.json: ") + c.logged));
        EXPECT_NE(world.FindByName("Good"), nullptr);
    }
}

// Entities nested `levels` deep, each the only child of the one above.
std::string NestedEntities(int levels) {
    std::string text;
    // The first loop opens the entities and the second closes them. Two levels give {"name": "L0",
    // "children": [{"name": "L1", "children": []}]}.
    for (int i = 0; i < levels; ++i) {
        text += "{\"name\": \"L" + std::to_string(i) + "\", \"children\": [";
    }
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    return text;
}

TEST_F(SceneTest, SceneDataThatDoesNotFitIsRefusedWithItsPlaceAndTheGameGoesOn) {
    struct Case {
        std::string scene; // the text of scenes/Odd.json
        bool loads;        // as a whole; otherwise the error names the file and place
        std::string message;
    };
    // Column 45 is the last digit of 1e400. In the next case, 14 characters with two open levels
    // come first, so column 141 is the 127th extra bracket and level 129, one past the limit.
    // 2147483648.0 is one more than a 32-bit int holds, and 1e300 and -1e39 are beyond a float.
    const std::vector<Case> cases = {
        {R"({"entities": [{"name": "A", "rotation": 1e400}]})", false,
         "scenes/Odd.json: not valid JSON at 1:45: number overflow parsing '1e400'"},
        {"{\"entities\": [" + std::string(30000, '[') + std::string(30000, ']') + "]}", false,
         "scenes/Odd.json: not valid JSON at 1:141: nested deeper than 128 levels"},
        {R"({"entities": [{"name": 5}, {"name": ["A"]}, {"name": "B"}]})", true,
         "entities[0]: an entity needs a \"name\" text"},
        {R"({"fixedStep": 1e30, "entities": [{"name": "B"}]})", true,
         "fixedStep: expected seconds from 0.001 to 0.1"},
        {R"({"fixedStep": 1e-30, "entities": [{"name": "B"}]})", true,
         "fixedStep: expected seconds from 0.001 to 0.1"},
        {R"({"fixedStep": "0.01", "entities": [{"name": "B"}]})", true,
         "fixedStep: expected seconds from 0.001 to 0.1"},
        {R"({"fixedStep": null, "entities": [{"name": "B"}]})", true,
         "fixedStep: expected seconds from 0.001 to 0.1"},
        {R"({"entities": [{"name": "B", "position": [1e300, 0]}]})", true,
         "entities[0].position: out of range"},
        {R"({"entities": [{"name": "B", "scale": -1e39}]})", true,
         "entities[0].scale: out of range"},
        {R"({"entities": [{"name": "B", "components": [{"type": "Probe", "value": 2147483648.0}]}]})",
         true, "(Probe).value: out of range"},
        {"{\"entities\": [{\"name\": \"B\"}, " + NestedEntities(60) + "]}", true,
         "children nested deeper than 48 levels; skipped"},
    };
    Write("scenes/Good.json", "{}");
    for (const Case& c : cases) {
        // Cut short because one of the scenes holds 60000 brackets.
        SCOPED_TRACE(c.scene.substr(0, 120));
        // Loads an empty scene first, so that a "B" found afterwards comes from this case and not
        // from the one before.
        ASSERT_TRUE(world.LoadSceneNow("Good"));
        Write("scenes/Odd.json", c.scene);
        Log::Take();
        const Outcome loaded = world.LoadSceneNow("Odd");
        EXPECT_EQ(loaded.ok(), c.loads);
        if (c.loads) {
            EXPECT_TRUE(Log::Contains("scenes/Odd.json: "));
            EXPECT_TRUE(Log::Contains(c.message));
            EXPECT_NE(world.FindByName("B"), nullptr);
            // A refused fixedStep leaves the step as the fixture set it.
            EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.02f);
        } else {
            const std::string error = loaded.error().Message();
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
    // The deepest nesting kept is the bound itself.
    EXPECT_NE(world.FindByName("L48"), nullptr);
    // Reads the world left by the last case in the table, so the nested scene has to stay last. L0
    // stands at the top with no level above it, which makes L48 the 48th level of children.
    EXPECT_EQ(world.FindByName("L49"), nullptr);
}

TEST_F(SceneTest, AFolderInPlaceOfASceneOrTemplateIsRefused) {
    // A folder can bear a scene file's name, so the path exists and only reading it as a file
    // fails.
    std::filesystem::create_directories(dir / "scenes" / "Folder.json");
    std::filesystem::create_directories(dir / "scenes" / "templates" / "Shot.json");
    const Outcome folder = world.LoadSceneNow("Folder");
    ASSERT_FALSE(folder);
    // Here the error names the full path, while a file that was read but did not parse is named
    // relative to the data folder.
    EXPECT_EQ(folder.error().file, (dir / "scenes" / "Folder.json").string());
    EXPECT_NE(folder.error().reason.find("a folder, not a file"), std::string::npos)
        << folder.error().Message();
    Log::Take();
    EXPECT_EQ(world.Spawn(TemplateRef("Shot"), {}), nullptr);
    EXPECT_TRUE(Log::Contains("Cannot read template \"Shot\""));
    EXPECT_TRUE(Log::Contains("a folder, not a file"));
}

TEST_F(SceneTest, ATemplateThatDoesNotFitFailsItsSpawnOnly) {
    // One fault of value and one of depth: -1e400 overflows a number, and 200 nested arrays pass
    // the limit of 128 levels.
    Write("scenes/templates/Shot.json", R"({"name": "Shot", "rotation": -1e400})");
    Write("scenes/templates/Deep.json", std::string(200, '[') + std::string(200, ']'));
    for (const char* name : {"Shot", "Deep"}) {
        Log::Take();
        EXPECT_EQ(world.Spawn(TemplateRef(name), {}), nullptr);
        EXPECT_TRUE(
            Log::Contains(std::string("scenes/templates/") + name + ".json: not valid JSON at 1:"));
    }
    // The world still runs frames after the failed spawns.
    Frames(2);
}

// A source in memory: the world reads scenes and templates only through it.
class CountingSource final : public SceneSource {
public:
    int templateReads = 0;
    // Hands back either an error or a function that fills the world. Since failure is known before
    // any building starts, the world can keep its old scene.
    Result<SceneBuilder> ReadScene(const std::string& name) override {
        if (name != "Made") {
            return Error{"", "", "no scene " + name};
        }
        return SceneBuilder([](World& w) {
            w.CreateEntity("Made").Add<Probe>();
            // Makes an entity and destroys it while the scene is still being built, to see that it
            // does not linger.
            w.Destroy(w.CreateEntity("Scaffold"));
        });
    }
    Result<Entity*> LoadTemplate(World& w, const std::string& name) override {
        // Counted so that the test can tell a template read again from one the world already
        // holds.
        ++templateReads;
        return &w.CreateTemplate(name);
    }
};

TEST(SceneSourceTest, TheWorldReadsScenesAndTemplatesThroughItsSource) {
    // Declared before the world, so it is destroyed after it and is there for as long as the world
    // may ask.
    CountingSource source;
    World world(source);
    world.CreateEntity("Old");
    const Outcome missing = world.LoadSceneNow("Missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().Message(), "no scene Missing");
    EXPECT_NE(world.FindByName("Old"), nullptr);

    ASSERT_TRUE(world.LoadSceneNow("Made"));
    EXPECT_EQ(world.FindByName("Old"), nullptr);
    EXPECT_NE(world.FindByName("Made"), nullptr);
    EXPECT_EQ(world.FindByName("Scaffold"), nullptr) << "flushed before anyone sees the scene";
    // Only "Made" is left: the old scene's entity and the scaffold are both gone without a frame
    // having run.
    EXPECT_EQ(world.LiveCount(), 1u);

    EXPECT_NE(world.Spawn(TemplateRef("Shot"), {}), nullptr);
    EXPECT_NE(world.Spawn(TemplateRef("Shot"), {}), nullptr);
    // The first spawn had the template made in the world, and the second found it there without
    // asking the source.
    EXPECT_EQ(source.templateReads, 1);
}

TEST(RandomTest, RangesIncludeBothEnds) {
    Random::Seed(7);
    bool low = false, high = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        // Remembers whether each end was ever drawn; staying within 1 to 3 alone would also hold
        // if an end were never reached.
        low |= v == 1;
        high |= v == 3;
        const float r = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 2.0f);
    }
    EXPECT_TRUE(low && high);
    // A range of one value gives that value, for whole numbers and floats alike.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    // The same seed must give the same first draw; the range is wide, so that a match by chance is
    // unlikely.
    Random::Seed(7);
    const int first = Random::Range(0, 1000000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), first);
}

} // namespace
