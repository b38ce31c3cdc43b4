// The main menu's panels, records labels, outside links and the player-name flow.

#include "engine/base/ConfigFile.h"
#include "tests/support/MenuFixture.h"

#include "engine/core/InputField.h"
#include "engine/core/Label.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Browser.h"
#include "engine/render/NumberFormat.h"
#include "menus/Purchases.h"
#include "state/GameSaveLoad.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

// Drives the Purchases component through its public methods, in a small scene written as text
// instead of the shipped one. Tests set the static GameSaveLoad values or the input field, call
// the method a button would call, and then read labels, panel states, recorded addresses, clicks
// or warnings. Panels react at once, whereas the name controls and records labels are refreshed by
// a frame, so those tests run Frames before looking. Links go to a recording launcher, so no
// browser starts.
class PurchasesTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The address is the last argument of the launch command, so that alone is kept. Returning
        // true reports a successful launch.
        engine::Browser::SetLauncher([this](const std::vector<std::string>& argv) {
            opened_.push_back(argv.back());
            return true;
        });
        const engine::Outcome loaded = engine::SceneLoader::InstantiateText(world(), "menu", kMenu);
        ASSERT_TRUE(loaded) << loaded.error().Message();
        menu_ = world().FindByType<Purchases>();
        ASSERT_NE(menu_, nullptr);
    }
    void TearDown() override {
        // The launcher captures this fixture, so it is replaced before the fixture is destroyed.
        engine::Browser::SetLauncher({});
        MenuTest::TearDown();
    }

    // An unresolved reference counts as not shown. Checks for a hidden panel would pass on one, so
    // it is the checks for a shown panel that prove the link.
    static bool Shown(const engine::EntityRef& e) { return e.Get() && e->activeSelf(); }

    // Entity names equal the component's field names, and the four panels start inactive so that
    // opening one is a visible change. No sound manager is included; the click test adds its own.
    static constexpr const char* kMenu = R"({"entities": [
        {"name": "Shop", "active": false}, {"name": "Credits", "active": false},
        {"name": "Records", "active": false}, {"name": "Inst", "active": false},
        {"name": "TotalGames", "components": [{"type": "Label"}]},
        {"name": "HighScore", "components": [{"type": "Label"}]},
        {"name": "TotalCoins", "components": [{"type": "Label"}]},
        {"name": "MaxLevel", "components": [{"type": "Label"}]},
        {"name": "Red", "components": [{"type": "Label"}]},
        {"name": "Blue", "components": [{"type": "Label"}]},
        {"name": "Green", "components": [{"type": "Label"}]},
        {"name": "Yellow", "components": [{"type": "Label"}]},
        {"name": "TotalBuying", "components": [{"type": "Label"}]},
        {"name": "PowerUps", "components": [{"type": "Label"}]},
        {"name": "Field", "children": [
            {"name": "P_Name_Input", "components": [{"type": "InputField"}]}]},
        {"name": "P_Name", "components": [{"type": "Label"}]},
        {"name": "EditButton"},
        {"name": "Menu", "components": [{"type": "Purchases",
            "Shop": "Shop", "Credits": "Credits", "Records": "Records", "Inst": "Inst",
            "TotalGames": "TotalGames", "HighScore": "HighScore", "TotalCoins": "TotalCoins",
            "MaxLevel": "MaxLevel", "Red": "Red", "Blue": "Blue", "Green": "Green",
            "Yellow": "Yellow", "TotalBuying": "TotalBuying", "PowerUps": "PowerUps",
            "Field": "Field", "P_Name_Input": "P_Name_Input", "P_Name": "P_Name",
            "EditButton": "EditButton"}]}]})";

    // Owned by the world, which found it; valid while that scene lives.
    Purchases* menu_ = nullptr;
    std::vector<std::string> opened_;
};

TEST_F(PurchasesTest, NameControlsFollowTheStoredName) {
    struct Case {
        std::optional<std::string> name;
        bool named;
    };
    // No name and an empty name both count as unnamed, but three spaces are a name: the text is
    // not trimmed before it is judged.
    const Case cases[] = {
        {std::nullopt, false}, {std::string(), false}, {std::string("   "), true}, {"Ace", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.value_or("<none>"));
        GameSaveLoad::PlayerName = c.name;
        // The controls follow the stored name when a frame runs, not when the value is assigned.
        Frames(1, 0.02f);
        EXPECT_EQ(Shown(menu_->Field), !c.named);
        EXPECT_EQ(Shown(menu_->EditButton), c.named);
        EXPECT_EQ(menu_->P_Name->text, c.name.value_or(""));
    }
}

TEST_F(PurchasesTest, ConfirmStoresTheNameAsTypedAndEditClearsIt) {
    Frames(1, 0.02f);
    menu_->PlayerNameButton(); // nothing typed: refused
    // A refused name leaves the value absent; it is not replaced by an empty string.
    EXPECT_FALSE(GameSaveLoad::PlayerName.has_value());

    menu_->P_Name_Input->text = "  Nova ";
    menu_->PlayerNameButton();
    // The spaces around the name are stored too, as typed.
    EXPECT_EQ(GameSaveLoad::PlayerName, "  Nova ");
    Frames(1, 0.02f);
    EXPECT_FALSE(Shown(menu_->Field));
    EXPECT_TRUE(Shown(menu_->EditButton));
    EXPECT_EQ(menu_->P_Name->text, "  Nova ");

    menu_->Editbutton();
    // Editing stores an empty string, not an absent value. The next frame treats both alike and
    // brings the input field back.
    EXPECT_EQ(GameSaveLoad::PlayerName, "");
    Frames(1, 0.02f);
    EXPECT_TRUE(Shown(menu_->Field));
    EXPECT_FALSE(Shown(menu_->EditButton));
    EXPECT_EQ(menu_->P_Name->text, "");

    menu_->P_Name_Input->text = "";
    menu_->PlayerNameButton();
    EXPECT_EQ(GameSaveLoad::PlayerName, "");
}

TEST_F(PurchasesTest, ConfirmKeepsTheNameByTheRuleForNames) {
    Frames(1, 0.02f);
    // One letter and one combining mark, three bytes. Twenty of them make 40 code points, which
    // compose to 20 characters.
    const std::string acute = "e\xcc\x81"; // composed to one character, "é"
    std::string typed;
    for (int i = 0; i < 20; ++i) {
        typed += acute;
    }
    menu_->P_Name_Input->text = typed;
    menu_->PlayerNameButton();
    std::string kept;
    // Sixteen composed characters are kept out of twenty. The limit applies after composing:
    // cutting the typed text at 16 code points would have left just 8 letters.
    for (int i = 0; i < 16; ++i) {
        kept += "\xc3\xa9";
    }
    EXPECT_EQ(GameSaveLoad::PlayerName, kept);

    // Nothing but control characters leaves no name: refused, the old one stays.
    menu_->P_Name_Input->text = std::string("\0\t\x7f", 3);
    // The text above is built with an explicit length of 3, because its first byte is zero and
    // would otherwise end the string, turning this into the empty case.
    menu_->PlayerNameButton();
    EXPECT_EQ(GameSaveLoad::PlayerName, kept);
}

TEST_F(PurchasesTest, RecordsLabelsShowEachCounterAfterTwoSpaces) {
    GameSaveLoad::GamesPlayed = 7;
    GameSaveLoad::highScoreL = 1234567;
    // Too large for 32 bits, so a counter narrowed on its way to the label would show a different
    // number.
    GameSaveLoad::LifeTimeCoinsL = 5000000000LL;
    GameSaveLoad::MaxLevel = 12;
    GameSaveLoad::RedBallsL = 1000;
    GameSaveLoad::BlueSquaresL = 2;
    GameSaveLoad::GreenTrianglesL = 3;
    GameSaveLoad::YellowRectanglesL = 4;
    GameSaveLoad::PowerUps = 5;
    GameSaveLoad::TotalUpgrades = 6;
    Frames(1, 0.02f); // the panel is closed: the labels are filled all the same
    // The separator depends on the user's settings, so the expected text is built with it instead
    // of a fixed comma or point.
    const std::string sep = engine::NumberFormat::UserSeparator();
    // The values all differ, so a label wired to the wrong counter is caught. Note that
    // TotalBuying shows TotalUpgrades, here 6, while PowerUps shows the counter of its own name,
    // here 5.
    const std::pair<engine::Label*, std::string> expected[] = {
        {menu_->TotalGames.Get(), "7"},
        {menu_->HighScore.Get(), "1" + sep + "234" + sep + "567"},
        {menu_->TotalCoins.Get(), "5" + sep + "000" + sep + "000" + sep + "000"},
        {menu_->MaxLevel.Get(), "12"},
        {menu_->Red.Get(), "1" + sep + "000"},
        {menu_->Blue.Get(), "2"},
        {menu_->Green.Get(), "3"},
        {menu_->Yellow.Get(), "4"},
        {menu_->PowerUps.Get(), "5"},
        {menu_->TotalBuying.Get(), "6"},
    };
    for (const auto& [label, digits] : expected) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "  " + digits) << label->entity().name;
    }
}

TEST_F(PurchasesTest, PanelsFollowTheLastRequest) {
    menu_->RecordsOn();
    menu_->RecordsOn();
    EXPECT_TRUE(Shown(menu_->Records));
    // One close is enough after two opens: requests are not counted.
    menu_->RecordsOff();
    EXPECT_FALSE(Shown(menu_->Records));
    menu_->ShopOn();
    menu_->CreditsOn();
    menu_->InstOn();
    // All three are open together, so opening one panel does not close another.
    EXPECT_TRUE(Shown(menu_->Shop) && Shown(menu_->Credits) && Shown(menu_->Inst));
    menu_->ShopOff();
    menu_->CreditsOff();
    menu_->InstOff();
    menu_->InstOff();
    EXPECT_FALSE(Shown(menu_->Shop) || Shown(menu_->Credits) || Shown(menu_->Inst));
}

TEST_F(PurchasesTest, EveryPanelLinkAndConfirmPressClicks) {
    AddSoundManager();
    menu_->ShopOn();
    menu_->ShopOn();
    menu_->ShopOff();
    menu_->ShopOff();
    // Repeated presses click as well, even when the panel is already in the requested state: four
    // calls, four clicks.
    EXPECT_EQ(Clicks(), 4);
    menu_->WebsiteLink(); // clicks even when no address is configured
    menu_->PlayerNameButton();
    // The count runs on from 4: the link adds one and the confirm press adds one, although no name
    // was typed and it is refused.
    EXPECT_EQ(Clicks(), 6);
    menu_->Editbutton();
    // Editbutton makes no click, so the count stays at 6.
    EXPECT_EQ(Clicks(), 6);
}

TEST_F(PurchasesTest, EachLinkOpensItsConfiguredAddress) {
    WriteGameFile("config/links.json", R"({"privacyPolicy": "https://a.example/privacy",
        "facebook": "https://a.example/fb", "twitter": "https://a.example/tw",
        "store": "https://a.example/store", "website": "https://a.example/"})");
    menu_->PrivacyPolicyLink();
    menu_->FBLink();
    menu_->TwitterLink();
    menu_->RateLink();
    menu_->WebsiteLink();
    // Compares the whole list, so a wrong order, a missing address or an extra launch fails as
    // well.
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://a.example/privacy",
                                                 "https://a.example/fb", "https://a.example/tw",
                                                 "https://a.example/store", "https://a.example/"}));
}

TEST_F(PurchasesTest, ABadLinkConfigurationWarnsAndOpensNothing) {
    struct Case {
        const char* what;
        const char* file; // nullptr: no file
        const char* warning;
    };
    const Case cases[] = {
        {"no file", nullptr, "Cannot read the link addresses"},
        {"not JSON", "{\"website\": ", "not a JSON object"},
        {"a number no double holds", R"({"website": 1e400})",
         "not a JSON object (at 1:17: number overflow parsing '1e400')"},
        {"a folder in its place", "(folder)", "(a folder, not a file)"},
        {"not an object", "[\"https://a.example/\"]", "not a JSON object"},
        {"key missing", R"({"store": "https://a.example/store"})",
         "No address for the \"website\""},
        {"not text", R"({"website": 42})", "No address for the \"website\""},
        {"not a web address", R"({"website": "file:///etc/passwd"})", "Not opening the address"},
        {"an option in disguise", R"({"website": "--help"})", "Not opening the address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears either a file or a folder left by the case before; a leftover folder would stand
        // in the way of the next file.
        std::filesystem::remove_all(GameDir() / "config" / "links.json");
        // Without this step, a case could be judged on the configuration read for an earlier one.
        engine::ConfigFile::Forget();
        // The text "(folder)" is a marker and is not written anywhere: it asks for a directory
        // where the file should be.
        if (c.file && std::string(c.file) == "(folder)") {
            std::filesystem::create_directories(GameDir() / "config" / "links.json");
        } else if (c.file) {
            WriteGameFile("config/links.json", c.file);
        }
        // Drops earlier log lines, so the warning found below was raised by this case.
        engine::Log::Take();
        menu_->WebsiteLink();
        // The list is not cleared between cases, so an address opened by one would fail the later
        // ones too.
        EXPECT_TRUE(opened_.empty());
        EXPECT_TRUE(Warned(c.warning));
    }
}

TEST(ShippedLinks, AllFiveAddressesAreThereAndOpenable) {
    // Reads the configuration from the source tree, not from a test's game folder, so this checks
    // the real file and needs no fixture.
    const auto text =
        engine::Files::ReadText(std::filesystem::path(CHROMA_SOURCE_DIR) / "config" / "links.json");
    ASSERT_TRUE(text.ok());
    const auto links = nlohmann::json::parse(*text);
    for (const char* key : {"privacyPolicy", "facebook", "twitter", "store", "website"}) {
        SCOPED_TRACE(key);
        // Presence is tested first because links is const, and indexing a const JSON object with
        // an absent key is not allowed.
        ASSERT_TRUE(links.contains(key) && links[key].is_string());
        const std::string address = links[key];
        // An empty string means there is no reason to refuse the address.
        EXPECT_EQ(engine::Browser::Refusal(address), "");
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this is a test for the prefix.
        EXPECT_EQ(address.rfind("https://", 0), 0u);
    }
}

} // namespace
