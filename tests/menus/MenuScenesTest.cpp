// The intro and the main menu as they ship: every
// entity that the menu's behaviours and buttons name is there under that name, every button
// calls an operation that exists, the panels start hidden, and every picture and sound the
// scenes ask for can be found.

#include "ads/AdButtons.h"
#include "ads/AdController.h"
#include "engine/ads/FakeAdClient.h"
#include "engine/audio/Synth.h"
#include "engine/base/Files.h"
#include "engine/base/Log.h"
#include "engine/core/AnimationClip.h"
#include "engine/core/Animator.h"
#include "engine/core/Button.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityRef.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/UiRect.h"
#include "engine/core/World.h"
#include "engine/games/FakeGamesClient.h"
#include "engine/games/GamesScreens.h"
#include "engine/render/PictureLibrary.h"
#include "feedback/AudioManager.h"
#include "menus/ColourPaletteButton.h"
#include "menus/ControlsPanel.h"
#include "menus/Hints.h"
#include "menus/IntroScript.h"
#include "menus/MainMenu.h"
#include "menus/MotionButton.h"
#include "menus/MuteVolume.h"
#include "menus/Purchases.h"
#include "menus/TextSizeButton.h"
#include "services/G_Leaderboard_Data.h"
#include "services/GamesServicesScript.h"
#include "state/GameSaveLoad.h"
#include "tests/support/GameFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds a world over the real scene files for each test, then checks what was loaded: entities,
// references, button actions, panel states and layout boxes. Tests call Load first, since Only,
// Run and the lookups by name work on whatever scene the world holds at that moment. Most checks
// read the state straight after loading; the ones about animation, ranks and adverts advance
// frames with Run. Tests that need a games or advert service install a local fake before Load and
// detach it at their end. The picture and sound test skips the world and reads the scene JSON
// directly.
class MenuScenesTest : public testsupport::GameFolders {
protected:
    MenuScenesTest() : GameFolders(CHROMA_SOURCE_DIR) {}
    void SetUp() override {
        GameFolders::SetUp();
        world_ = std::make_unique<engine::World>(engine::SceneLoader::Files());
    }
    // The reverse of SetUp: the world and its components are destroyed while what the base class
    // prepared is still in place.
    void TearDown() override {
        world_.reset();
        GameFolders::TearDown();
    }

    void Load(const std::string& scene) {
        // A failed ASSERT in this helper returns from the helper alone. The test is marked failed
        // but carries on with its next line, so later failures may just follow from a scene that
        // did not load.
        const engine::Outcome loaded = world_->LoadSceneNow(scene);
        ASSERT_TRUE(loaded) << loaded.error().Message();
    }
    void Run(double seconds) {
        // Steps a fixed 1/60 second until the asked time is covered, so Run(1) is about 60 frames
        // and Run(0) none. The sum is floating point, so rounding may add one frame; do not write
        // a test that depends on an exact frame count.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            world_->Frame(1.0f / 60);
        }
    }
    // The first component of that type in the scene, active or not; a missing one fails the test.
    template <class T> T& Only() {
        // Stays null until the walk meets a matching component. Later matches are ignored, so this
        // does not prove that the scene holds a single one.
        T* found = nullptr;
        world_->ForEachLive([&](engine::Entity& e) {
            if (!found) {
                found = e.Get<T>();
            }
        });
        // Throws instead of using ASSERT, which cannot be used in a function that returns a value.
        // Tests use this to check presence with EXPECT_NO_THROW; anywhere else the exception ends
        // the test as a failure.
        if (!found) {
            throw std::runtime_error(std::string("no ") + T::StaticTypeName());
        }
        return *found;
    }

    // Gives the scene as raw JSON from the source tree, without the scene loader, so a test can
    // see the names as written rather than what loading made of them. A file that cannot be opened
    // reads as empty input, which makes parse throw.
    static nlohmann::json SceneDocument(const std::string& scene) {
        std::ifstream in(fs::path(CHROMA_SOURCE_DIR) / "scenes" / (scene + ".json"));
        return nlohmann::json::parse(in);
    }

    // Owns every entity and component the tests point at, so pointers taken from it end with
    // TearDown at the latest. GoogleTest makes a new fixture object for each test, so no scene
    // carries over.
    std::unique_ptr<engine::World> world_;
};

// Walks a behaviour's scene references: the field's name and the name of the entity it names.
class ReferenceCollector : public engine::FieldVisitor {
public:
    std::map<std::string, std::string> found; // field -> entity name ("" when unresolved)

    // Two kinds of field are recorded, references to entities and references to components; any
    // other kind falls through unrecorded. The variant holds a pointer to the reference, and
    // get_if returns a pointer to that, hence the double dereference.
    void Visit(const char* name, engine::FieldPtr field) override {
        if (auto* ref = std::get_if<engine::EntityRef*>(&field)) {
            const engine::Entity* e = (*ref)->Get();
            found[name] = e ? e->name : "";
        } else if (auto* ref = std::get_if<engine::ComponentRefBase*>(&field)) {
            const engine::Component* c = (*ref)->GetComponent();
            // A component reference is recorded under the name of the entity that carries it, so
            // both kinds can be compared with the field name in the same way.
            found[name] = c ? c->entity().name : "";
        }
    }
    // Records and arrays are not entered, so references nested inside them are neither checked nor
    // counted.
    void VisitRecord(const char*, const std::function<void(FieldVisitor&)>&) override {}
    void VisitArray(const char*, engine::ArrayAccess&) override {}
};

// Calls f on the entity first and then on its descendants, depth first. Children are held as ids,
// so each is looked up in the world, and one that is not found is skipped.
void Visit(engine::Entity& e, engine::World& world, const std::function<void(engine::Entity&)>& f) {
    f(e);
    for (engine::EntityId child : e.Children()) {
        if (engine::Entity* c = world.Find(child)) {
            Visit(*c, world, f);
        }
    }
}

// Every live entity, active or not, children included.
std::vector<engine::Entity*> AllEntities(engine::World& world) {
    std::vector<engine::Entity*> all;
    world.ForEachLive([&](engine::Entity& e) {
        // Starting from the roots alone lists an entity once. Starting from a child as well would
        // list it again, after its parent's walk had already reached it.
        if (!e.Parent()) {
            Visit(e, world, [&](engine::Entity& x) { all.push_back(&x); });
        }
    });
    return all;
}

TEST_F(MenuScenesTest, TheIntroCarriesItsTimerTheKeptManagersButNoRegistry) {
    Load("Intro");
    // Only throws when the component is missing, so these four lines are the presence checks.
    EXPECT_NO_THROW(Only<IntroScript>());
    EXPECT_NO_THROW(Only<GamesServicesScript>());
    EXPECT_NO_THROW(Only<AudioManager>());
    EXPECT_NO_THROW(Only<AdController>());
    // Absence needs a walk over the whole scene, inactive entities included. Both flags are or-ed
    // across it, so one match anywhere is enough to set them.
    bool registry = false;
    bool title = false;
    for (engine::Entity* e : AllEntities(*world_)) {
        registry = registry || e->Get<GameSaveLoad>();
        if (auto* label = e->Get<engine::Label>()) {
            title = title || label->text == "CHROMA STRIKE";
        }
    }
    EXPECT_FALSE(registry);
    EXPECT_TRUE(title);
}

TEST_F(MenuScenesTest, EveryMenuReferenceNamesTheEntityCalledLikeTheField) {
    Load("MainMenu");
    // Each pair holds the owner's name for the failure trace and the component whose fields are
    // walked. A component left out of this list has its references unchecked.
    std::vector<std::pair<const char*, engine::Component*>> owners = {
        {"MainMenu", &Only<MainMenu>()},
        {"Purchases", &Only<Purchases>()},
        {"MuteVolume", &Only<MuteVolume>()},
        {"Hints", &Only<Hints>()},
        {"AdButtons", &Only<AdButtons>()},
        {"G_Leaderboard_Data", &Only<G_Leaderboard_Data>()},
        {"ColourPaletteButton", &Only<ColourPaletteButton>()},
        {"MotionButton", &Only<MotionButton>()},
        {"TextSizeButton", &Only<TextSizeButton>()},
        {"ControlsPanel", &Only<ControlsPanel>()},
    };
    // Counts the references compared, so that a walk which finds none cannot pass unnoticed. The
    // parts added up below come to 43, and a reference field added to or removed from one of these
    // components changes that total.
    size_t references = 0;
    for (auto [owner, component] : owners) {
        ReferenceCollector refs;
        component->Fields(refs);
        for (const auto& [field, entity] : refs.found) {
            SCOPED_TRACE(std::string(owner) + "." + field);
            // An unresolved reference was recorded as an empty name, so it fails here just like
            // one that points at the wrong entity.
            EXPECT_EQ(entity, field);
            ++references;
        }
    }
    // 2 purse labels, 18 panels, records and name parts, the sound picture, the hints and text,
    // the advert offers' 4 labels and 4 notice parts, and the records panel's games line with
    // its panel and sign-in button, the colours, motion and text size switches' texts, and the
    // controls screen with its capture panel, capture text and message line.
    EXPECT_EQ(references, 2u + 18u + 1u + 2u + 8u + 5u + 3u + 4u);

    const MuteVolume& mute = Only<MuteVolume>();
    EXPECT_EQ(mute.pic1, "icon_sound_on");
    EXPECT_EQ(mute.pic2, "icon_sound_off");
    // No frame has been run since Load, so this is the picture the scene starts with, and it has
    // to agree with pic1.
    EXPECT_EQ(mute.image->picture, "icon_sound_on");
    EXPECT_EQ(Only<Hints>().HintsText->text, "Hints off");
    EXPECT_NO_THROW(Only<GameSaveLoad>());
    EXPECT_NO_THROW(Only<AudioManager>());
    EXPECT_NO_THROW(Only<AdController>());
    EXPECT_NO_THROW(Only<GamesServicesScript>());
}

TEST_F(MenuScenesTest, ButtonsAreNamedAfterTheirOperationAndCallOneThatExists) {
    Load("MainMenu");
    // Buttons that call nothing: the shades that keep clicks off the menu behind an open panel.
    const std::set<std::string> unbound = {
        "Shop", "Credits", "Records", "Inst", "ReplaysList", "ControlsScreen", "ControlsCapture"};
    std::set<std::string> buttons;
    // Inactive entities have to be included, because the buttons inside the closed panels are
    // checked too.
    for (engine::Entity* e : AllEntities(*world_)) {
        const engine::Button* button = e->Get<engine::Button>();
        if (!button) {
            continue;
        }
        SCOPED_TRACE(e->name);
        buttons.insert(e->name);
        // A shade must have no action at all. It is skipped afterwards because the checks below
        // need one action to look at.
        if (unbound.count(e->name)) {
            EXPECT_TRUE(button->onClick.empty());
            continue;
        }
        // Exactly one action is allowed, and ASSERT stops the test before the next line could
        // index an empty list.
        ASSERT_EQ(button->onClick.size(), 1u);
        const engine::UiAction& action = button->onClick[0];
        // The name button, the ship showcase's entry (which opens a scene by name) and the
        // replay list's rows (each plays the replay it shows) and the controls' slots (each
        // captures a key for its slot) say what they are for instead.
        if (e->name != "PlayerNameButton" && e->name != "ShipKitShowcase" &&
            action.method != "PlayReplay" && action.method != "CaptureSlot") {
            // The suffix allows a second button for the same operation: a method called Control
            // accepts the names "Control" and "Control 2", while "Control 3" would fail.
            EXPECT_TRUE(e->name == action.method || e->name == action.method + " 2");
        }
        engine::Entity* target = action.target.Get();
        ASSERT_NE(target, nullptr);
        bool carried = false;
        // The action names its component by type, so the target entity must carry a component
        // whose type name matches exactly.
        for (const auto& c : target->Components()) {
            carried = carried || action.component == c->TypeName();
        }
        EXPECT_TRUE(carried) << target->name << " has no " << action.component;
        // Being carried by the target is not enough: the method must also be registered for that
        // class, since the action holds it as plain text that no compiler checks.
        EXPECT_NE(engine::ClassRegistry::Instance().FindMethod(action.component, action.method),
                  nullptr)
            << action.component << "." << action.method;
    }
    // The loop above judges the buttons it meets and would not miss one that had gone. This list
    // makes the absence of a named button a failure.
    for (const char* name : {"PlayGame",
                             "QuitGame",
                             "ShopOn",
                             "ShopOff",
                             "CreditsOn",
                             "CreditsOff",
                             "RecordsOn",
                             "RecordsOff",
                             "InstOn",
                             "InstOff",
                             "PrivacyPolicyLink",
                             "FBLink",
                             "TwitterLink",
                             "RateLink",
                             "WebsiteLink",
                             "PlayerNameButton",
                             "Control",
                             "Control 2",
                             "ShowCoinAd",
                             "ShowGemsAd",
                             "ShowNameEditAd",
                             "SignIn",
                             "ShowAllLeaderBoards",
                             "ShowAllAcheivments",
                             "ReplaysOn",
                             "ReplaysOff",
                             "Latest Replay 0",
                             "Best Replay 9",
                             "ControlsOn",
                             "ControlsOff",
                             "ResetControls",
                             "CancelCapture",
                             "Up Key 1",
                             "Back Pad"}) {
        EXPECT_TRUE(buttons.count(name)) << name;
    }
}

TEST_F(MenuScenesTest, PanelsStartHiddenAndTheMenuPanelPopsInOnItsTrigger) {
    Load("MainMenu");
    for (const char* name : {"Shop", "Credits", "Records", "Inst", "HintsObject", "NoticePanel",
                             "CoinGem", "NetFail", "EditButton"}) {
        engine::Entity* e = world_->FindByName(name);
        ASSERT_NE(e, nullptr) << name;
        // Looks at the entity's own switch, not at its parents, so a panel cannot pass merely
        // because something above it is hidden.
        EXPECT_FALSE(e->activeSelf()) << name;
    }
    for (const char* name : {"Field", "P_Name_Input", "PlayGame", "cointext", "gemstext"}) {
        engine::Entity* e = world_->FindByName(name);
        ASSERT_NE(e, nullptr) << name;
        // Here the parents count as well: an entity that is switched on inside a hidden parent
        // would fail.
        EXPECT_TRUE(e->ActiveInScene()) << name;
    }

    std::vector<engine::Entity*> tagged = world_->FindAllWithTag("Panel");
    // Requires exactly one tagged entity, which also makes the index on the next line valid.
    ASSERT_EQ(tagged.size(), 1u);
    engine::Entity& panel = *tagged[0];
    EXPECT_EQ(panel.LocalScale().x, 0.0f) << "the panel waits for its entry";
    auto* anim = panel.Get<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    // The scale was zero before this, so the values near one below come from the animation that
    // the trigger starts.
    anim->SetTrigger("trigger");
    // One second has to be enough for the clip to bring the panel to full size; a longer entry
    // animation would need a longer run here.
    Run(1);
    EXPECT_EQ(anim->CurrentClip(), "In");
    EXPECT_NEAR(panel.LocalScale().x, 1.0f, 1e-4);
    EXPECT_NEAR(panel.LocalScale().y, 1.0f, 1e-4);
}

TEST_F(MenuScenesTest, TheAchievementNoticeLeavesTheMenusButtonsClear) {
    // The notice comes up over the menu (the first sign-in unlocks one): the pilot card's
    // buttons, the name-edit offer among them, and the purse stay uncovered.
    Load("MainMenu");
    // The button starts hidden, and the walk below passes over inactive entities, so without this
    // line it would not be compared at all.
    world_->FindByName("EditButton")->SetActive(true);
    const auto notice = engine::GamesScreens::NoticeBox(1920, 1080);
    std::vector<std::string> covered;
    world_->ForEachLive([&](engine::Entity& e) {
        const auto* rect = e.Get<engine::UiRect>();
        if (!rect || !e.ActiveInScene() || !e.Get<engine::Button>()) {
            return;
        }
        const engine::UiBox box = rect->ReferenceBox();
        // Two boxes overlap when each starts before the other ends, on both axes. The comparisons
        // are strict, so touching edges do not count: a button from 0 to 100 and a notice starting
        // at 100 give 100 < 100, which is false.
        if (box.left < notice.left + notice.width && notice.left < box.left + box.width &&
            box.top < notice.top + notice.height && notice.top < box.top + box.height) {
            covered.push_back(e.name);
        }
    });
    // Comparing the list with an empty one, rather than testing a flag, makes a failure print the
    // names of the covered buttons.
    EXPECT_EQ(covered, std::vector<std::string>{});
}

TEST_F(MenuScenesTest, ThePilotsNameEndsBeforeTheEditButton) {
    // A long name is cut to its label's box: the box must leave the button clear.
    Load("MainMenu");
    const engine::UiBox name = world_->FindByName("P_Name")->Get<engine::UiRect>()->ReferenceBox();
    const engine::UiBox edit =
        world_->FindByName("EditButton")->Get<engine::UiRect>()->ReferenceBox();
    // The edges may touch; an overlap of any size fails.
    EXPECT_LE(name.left + name.width, edit.left);
}

TEST_F(MenuScenesTest, ScenesNameOnlyPicturesAndSoundsThatExist) {
    const engine::PictureLibrary& pictures = engine::PictureLibrary::Builtin();
    // Both the names and their order matter, because the list is compared as a whole with each
    // scene's sound table.
    const std::vector<std::string> soundNames = {
        "Button",  "BulletSelect", "BulletUpgrade", "Purchase", "ExtraLife", "Gun",
        "LevelUp", "CoinPick",     "Shield",        "Bomb",     "BG1"};
    // Collects each scene's sound table under the scene's name. It starts as null and becomes an
    // object with the first table stored.
    nlohmann::json tables;
    for (const char* scene : {"Intro", "MainMenu"}) {
        SCOPED_TRACE(scene);
        const nlohmann::json doc = SceneDocument(scene);
        // Held in a std::function so that the lambda can call itself. It visits objects and arrays
        // at any depth, and a plain value ends the descent.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
            if (node.is_object()) {
                for (const auto& [key, value] : node.items()) {
                    if ((key == "picture" || key == "pic1" || key == "pic2") && value.is_string()) {
                        EXPECT_NE(pictures.Find(value.get<std::string>()), nullptr) << value;
                    }
                    // The match is on one key of the component's object, so the table is read from
                    // the enclosing node. If that object has no "sounds", at() throws and the test
                    // fails.
                    if (key == "type" && value == "AudioManager") {
                        tables[scene] = node.at("sounds");
                    }
                    walk(value);
                }
            } else if (node.is_array()) {
                for (const auto& item : node) {
                    walk(item);
                }
            }
        };
        walk(doc);
        // Indexing a missing key would quietly create a null entry and the loop below would then
        // run zero times, so presence is checked first.
        ASSERT_TRUE(tables.contains(scene));
        std::vector<std::string> names;
        for (const auto& sound : tables[scene]) {
            names.push_back(sound.at("name"));
            EXPECT_NE(engine::Synth::Builtin().Find(sound.at("clip")), nullptr) << sound;
        }
        EXPECT_EQ(names, soundNames);
    }
    // Compares the complete entries, not just the names checked above, so a sound changed in one
    // scene must be changed in the other too.
    EXPECT_EQ(tables["Intro"], tables["MainMenu"]);
}

} // namespace

namespace {

TEST_F(MenuScenesTest, TheRecordsPanelShowsThePlayersRankAndItsButtonsReachTheGamesService) {
    engine::FakeGamesClient games;
    // Installed before the scene loads, so that its components find the fake from the start. The
    // client is given by address and lives on this test's stack, which is why the last line takes
    // it out again.
    engine::GamesClient::Install(&games);
    ASSERT_TRUE(games.ApplyScript(nlohmann::json::parse(R"({"signedIn": true,
        "player": {"rank": 1234, "user": "ace", "value": 98765, "formatted": "98,765"}})")));
    Load("MainMenu");
    auto press = [&](const char* name) {
        engine::Entity* e = world_->FindByName(name);
        ASSERT_NE(e, nullptr) << name;
        // Click must report true, so a button that refuses the press fails here and not at some
        // later check.
        EXPECT_TRUE(e->Get<engine::Button>()->Click()) << name;
    };
    // Gives the scene 5.5 seconds of frames to fetch the rank and fill the three labels; they are
    // not expected straight after loading.
    Run(5.5);
    EXPECT_EQ(world_->FindByName("Rank")->Get<engine::Label>()->text, "1234");
    EXPECT_EQ(world_->FindByName("Name")->Get<engine::Label>()->text, "ace");
    EXPECT_EQ(world_->FindByName("score")->Get<engine::Label>()->text, "98,765");

    press("RecordsOn");
    // Empties the recorded calls, so that the last call read after the next press belongs to that
    // press and not to the opening of the panel.
    games.TakeCalls();
    press("ShowAllAcheivments");
    EXPECT_EQ(games.TakeCalls().back()["op"], "showAchievements");

    // From here the player is signed out and signing in fails, so the leaderboard button has to
    // end in the failure panel.
    ASSERT_TRUE(games.ApplyScript({{"signedIn", false}, {"signIn", false}}));
    press("ShowAllLeaderBoards");
    // A few frames let the failed sign-in reach the menu before the panel is checked.
    Run(0.1);
    EXPECT_TRUE(world_->FindByName("NetFail")->ActiveInScene());
    engine::GamesClient::Install(nullptr);
}

} // namespace

namespace {

TEST_F(MenuScenesTest, BackFromTheShowcaseTheMenuKeepsItsPurseAndAsksForNoSecondInterstitial) {
    engine::FakeAdClient ads;
    engine::AdClient::Install(&ads);
    ASSERT_TRUE(ads.ApplyScript({{"initialized", true}, {"ready", {{"video", true}}}}));
    // Counts the show calls since the previous count, because taking the calls also clears them.
    // Each result therefore covers one stretch of the test.
    auto shows = [&] {
        int count = 0;
        for (const auto& call : ads.TakeCalls()) {
            count += call["op"] == "show" ? 1 : 0;
        }
        return count;
    };
    // These counters are static and outlive both scenes and worlds, so the test sets its own
    // starting value.
    GameSaveLoad::GamesPlayed = 0;
    Load("MainMenu");
    Run(3.5);
    // The first visit shows one advert within 3.5 seconds. This count also clears the record, so
    // the later zero means no new advert.
    EXPECT_EQ(shows(), 1);
    GameSaveLoad::CValue = 500; // a finished coin video's coins
    Load("ShipShowcase");
    Run(1);
    Load("MainMenu");
    Run(3.5);
    // The 500 set before the trip is still there, which shows that coming back from the showcase
    // did not reset the purse.
    EXPECT_EQ(GameSaveLoad::CValue, 500);
    EXPECT_EQ(shows(), 0);

    // Any other way in is a new visit.
    Load("MainMenu");
    Run(3.5);
    // Loading the menu straight from the menu does count as a new visit: the 500 goes back to 0
    // and one more advert is shown.
    EXPECT_EQ(GameSaveLoad::CValue, 0);
    EXPECT_EQ(shows(), 1);
    engine::AdClient::Install(nullptr);
}

} // namespace
