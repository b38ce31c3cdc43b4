/*
 * Runs the main menu by polling: on each tick the name controls and the record labels are
 * refreshed from GameSaveLoad, so the name handlers only change PlayerName and leave the display
 * to the next tick. The other handlers are thin: the panel ones go through ShowPanel and the link
 * ones through OpenLink, and both of those play the click. A link's address is looked up at the
 * moment of the press. References that resolve to nothing are skipped.
 */
#include "menus/Purchases.h"

#include "engine/base/ConfigFile.h"
#include "engine/base/Files.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/PlayerName.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/platform/Browser.h"
#include "engine/render/NumberFormat.h"
#include "feedback/AudioManager.h"
#include "state/GameSaveLoad.h"

#include <nlohmann/json.hpp>

#include <string>

CHROMA_REGISTER(Purchases, [](engine::ClassInfo<Purchases>& c) {
    c.Method("ShopOn", &Purchases::ShopOn);
    c.Method("ShopOff", &Purchases::ShopOff);
    c.Method("CreditsOn", &Purchases::CreditsOn);
    c.Method("CreditsOff", &Purchases::CreditsOff);
    c.Method("RecordsOn", &Purchases::RecordsOn);
    c.Method("RecordsOff", &Purchases::RecordsOff);
    c.Method("InstOn", &Purchases::InstOn);
    c.Method("InstOff", &Purchases::InstOff);
    c.Method("PrivacyPolicyLink", &Purchases::PrivacyPolicyLink);
    c.Method("FBLink", &Purchases::FBLink);
    c.Method("TwitterLink", &Purchases::TwitterLink);
    c.Method("RateLink", &Purchases::RateLink);
    c.Method("WebsiteLink", &Purchases::WebsiteLink);
    c.Method("PlayerNameButton", &Purchases::PlayerNameButton);
    c.Method("Editbutton", &Purchases::Editbutton);
})

void Purchases::Tick(float) {
    // No value and an empty string both count as unnamed, so the name can be cleared by storing an
    // empty string. The entry area and the edit button get opposite states from this one flag.
    const auto& name = GameSaveLoad::PlayerName;
    const bool named = name.has_value() && !name->empty();
    if (engine::Entity* field = Field.Get()) {
        field->SetActive(!named);
    }
    if (engine::Entity* edit = EditButton.Get()) {
        edit->SetActive(named);
    }
    if (auto* label = P_Name.Get()) {
        // With no value the label is blanked, so it cannot keep showing an earlier name.
        label->text = name.value_or(std::string());
    }

    ShowRecord(TotalGames, GameSaveLoad::GamesPlayed);
    ShowRecord(HighScore, GameSaveLoad::highScoreL);
    ShowRecord(TotalCoins, GameSaveLoad::LifeTimeCoinsL);
    ShowRecord(MaxLevel, GameSaveLoad::MaxLevel);
    ShowRecord(Red, GameSaveLoad::RedBallsL);
    ShowRecord(Blue, GameSaveLoad::BlueSquaresL);
    ShowRecord(Green, GameSaveLoad::GreenTrianglesL);
    ShowRecord(Yellow, GameSaveLoad::YellowRectanglesL);
    ShowRecord(PowerUps, GameSaveLoad::PowerUps);
    ShowRecord(TotalBuying, GameSaveLoad::TotalUpgrades);
}

void Purchases::ShowRecord(const engine::Ref<engine::Label>& label, int64_t value) {
    if (auto* text = label.Get()) {
        text->text = "  " + engine::NumberFormat::Thousands(value);
    }
}

void Purchases::PlayClick() {
    AudioManager::PlayIn(world(), "Button");
}

// Sets the given state instead of toggling, so a repeated press leaves the panel as it is. The
// click is outside the check and sounds even when the reference is empty.
void Purchases::ShowPanel(const engine::EntityRef& panel, bool shown) {
    if (engine::Entity* e = panel.Get()) {
        e->SetActive(shown);
    }
    PlayClick();
}

// Panels.

void Purchases::ShopOn() {
    ShowPanel(Shop, true);
}

void Purchases::ShopOff() {
    ShowPanel(Shop, false);
}

void Purchases::CreditsOn() {
    ShowPanel(Credits, true);
}

void Purchases::CreditsOff() {
    ShowPanel(Credits, false);
}

void Purchases::RecordsOn() {
    ShowPanel(Records, true);
}

void Purchases::RecordsOff() {
    ShowPanel(Records, false);
}

void Purchases::InstOn() {
    ShowPanel(Inst, true);
}

void Purchases::InstOff() {
    ShowPanel(Inst, false);
}

// Links.

std::string Purchases::ConfiguredAddress(const std::string& key) {
    // The file is read afresh on each call, so an edited address takes effect at the next press.
    // Each failure below logs the key and returns an empty string, which OpenLink takes as nothing
    // to open.
    const auto path = engine::Files::GameDataDirectory() / "config" / "links.json";
    const auto text = engine::ConfigFile::Text(path);
    if (!text) {
        engine::Log::Warning("Cannot read the link addresses from " + path.string() + " (" +
                             text.error().reason + "); the \"" + key + "\" link does nothing");
        return {};
    }
    const auto parsed = engine::JsonText::Parse(*text);
    // Two failures share this branch: text that does not parse, and valid JSON of another kind,
    // such as an array. Only the first has an error to report, which is why the message asks
    // parsed again before reading error().
    if (!parsed || !parsed->is_object()) {
        engine::Log::Warning(
            "The link addresses in " + path.string() + " are not a JSON object" +
            (parsed ? std::string()
                    : " (at " + parsed.error().place + ": " + parsed.error().reason + ")") +
            "; the \"" + key + "\" link does nothing");
        return {};
    }
    const nlohmann::json& document = *parsed;
    const auto entry = document.find(key);
    // The order of the tests matters: the entry may be dereferenced only once it is known to
    // exist, and get would throw on a value that is not a string. So "store": 5 and "store": ""
    // end like a missing key.
    if (entry == document.end() || !entry->is_string() || entry->get<std::string>().empty()) {
        engine::Log::Warning("No address for the \"" + key + "\" link in " + path.string() +
                             "; the link does nothing");
        return {};
    }
    return entry->get<std::string>();
}

// The click comes before the lookup, so the press is heard even when no address is found.
void Purchases::OpenLink(const std::string& key) {
    PlayClick();
    const std::string address = ConfiguredAddress(key);
    if (!address.empty()) {
        // The browser starts on its own; the game carries on whether or not it opens.
        engine::Browser::Open(address);
    }
}

void Purchases::PrivacyPolicyLink() {
    OpenLink("privacyPolicy");
}

void Purchases::FBLink() {
    OpenLink("facebook");
}

void Purchases::TwitterLink() {
    OpenLink("twitter");
}

// The key differs from the method's name; it has to match the one in links.json.
void Purchases::RateLink() {
    OpenLink("store");
}

void Purchases::WebsiteLink() {
    OpenLink("website");
}

// The player name.

void Purchases::PlayerNameButton() {
    PlayClick();
    const auto* input = P_Name_Input.Get();
    // Kept under the rule for names; an entry with nothing left of it is refused.
    if (input) {
        // The fitted name is tested, not the typed text, so input that is reduced to nothing
        // leaves the current name in place.
        if (std::string name = engine::PlayerName::Fitted(input->text); !name.empty()) {
            GameSaveLoad::PlayerName = std::move(name);
        }
    }
}

void Purchases::Editbutton() {
    GameSaveLoad::PlayerName = std::string();
}
