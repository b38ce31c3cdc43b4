#include "menus/Purchases.h"

#include "engine/core/ClassRegistry.h"
#include "state/GameSaveLoad.h"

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

void Purchases::Tick(float) {}

// Panels.

void Purchases::ShopOn() {}

void Purchases::ShopOff() {}

void Purchases::CreditsOn() {}

void Purchases::CreditsOff() {}

void Purchases::RecordsOn() {}

void Purchases::RecordsOff() {}

void Purchases::InstOn() {}

void Purchases::InstOff() {}

// Links.

void Purchases::PrivacyPolicyLink() {}

void Purchases::FBLink() {}

void Purchases::TwitterLink() {}

void Purchases::RateLink() {}

void Purchases::WebsiteLink() {}

// The player name.

void Purchases::PlayerNameButton() {}

void Purchases::Editbutton() {
    GameSaveLoad::PlayerName = std::string();
}
