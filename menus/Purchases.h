#pragma once
// The main menu's panels, links and player name. It opens and closes the shop, credits, records
// and instructions panels, fills the records panel with the lifetime counters on every tick,
// opens the five outside addresses of the deployment configuration, and runs the name flow:
// the entry area while no name is set, the confirm button that stores the typed name, and the
// edit button while a name is set (clearing the name is the reward of the name-edit video).
//
// The addresses are deployment configuration: config/links.json in the game data folder, an
// object with the keys "privacyPolicy", "facebook", "twitter", "store" and "website" (and
// "contact", the team's address, which the packages carry and the menu does not use). It is read
// when a link is pressed; a missing or broken file, or a missing key, logs a warning and the
// link does nothing. The browser refuses anything but a plain http or https address.

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/InputField.h"
#include "engine/core/Label.h"

#include <cstdint>
#include <string>

class Purchases : public engine::Behaviour {
    CHROMA_COMPONENT(Purchases)
public:
    // The panels.
    engine::EntityRef Shop;
    engine::EntityRef Credits;
    engine::EntityRef Records;
    engine::EntityRef Inst; // the instructions

    // The records panel's values.
    engine::Ref<engine::Label> TotalGames;
    engine::Ref<engine::Label> HighScore;
    engine::Ref<engine::Label> TotalCoins;
    engine::Ref<engine::Label> MaxLevel;
    engine::Ref<engine::Label> Red;
    engine::Ref<engine::Label> Blue;
    engine::Ref<engine::Label> Green;
    engine::Ref<engine::Label> Yellow;
    engine::Ref<engine::Label> TotalBuying;
    engine::Ref<engine::Label> PowerUps;

    // The player name.
    engine::EntityRef Field;                      // the entry area, shown while no name is set
    engine::Ref<engine::InputField> P_Name_Input; // where the player types a name
    engine::Ref<engine::Label> P_Name;            // shows the current name
    engine::EntityRef EditButton;                 // shown while a name is set

    void Fields(engine::FieldVisitor& v) override {
        v("Shop", Shop);
        v("Credits", Credits);
        v("Records", Records);
        v("Inst", Inst);
        v("TotalGames", TotalGames);
        v("HighScore", HighScore);
        v("TotalCoins", TotalCoins);
        v("MaxLevel", MaxLevel);
        v("Red", Red);
        v("Blue", Blue);
        v("Green", Green);
        v("Yellow", Yellow);
        v("TotalBuying", TotalBuying);
        v("PowerUps", PowerUps);
        v("Field", Field);
        v("P_Name_Input", P_Name_Input);
        v("P_Name", P_Name);
        v("EditButton", EditButton);
    }

    void Tick(float dt) override;

    // Panel buttons: show or hide the panel, then play "Button".
    void ShopOn();
    void ShopOff();
    void CreditsOn();
    void CreditsOff();
    void RecordsOn();
    void RecordsOff();
    void InstOn();
    void InstOff();

    // Link buttons: play "Button", then open the configured address.
    void PrivacyPolicyLink();
    void FBLink();
    void TwitterLink();
    void RateLink();
    void WebsiteLink();

    // Confirms the typed name (plays "Button"; an empty text is refused).
    void PlayerNameButton();
    // Clears the player name; also the reward of the name-edit video.
    void Editbutton();

    // The configured address under `key` in config/links.json, or empty (with a warning).
    static std::string ConfiguredAddress(const std::string& key);

private:
    void PlayClick();
    void ShowPanel(const engine::EntityRef& panel, bool shown);
    void OpenLink(const std::string& key);
    static void ShowRecord(const engine::Ref<engine::Label>& label, int64_t value);
};
