#pragma once
// The main menu's advertising behaviour. It offers three rewarded videos: coins (500, paid in
// five steps of 100 that land 1.6 s to 3.5 s after the finished view), gems (10, a second
// after) and a player-name change. It keeps the purse, the gem balance and the offer amounts on
// their labels, shows short notices in the notice panel that hides itself when its timer runs
// out, shows the network-failure notice when a sign-in from a button fails, and 3 s into each
// visit of the menu asks the advertising controller for the interstitial when the number of
// games played is even.
//
// An offer takes the first ready of `placementId`, `Ad2` and `video_ad`; with none ready the
// notice says so for 2 s. Pending reward steps are delayed calls of this behaviour, so leaving
// the menu drops the steps that have not landed yet.

#include "engine/ads/AdClient.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"
#include "engine/core/EntityRef.h"
#include "engine/core/Label.h"

#include <cstdint>
#include <string>

class AdButtons : public engine::Behaviour {
    CHROMA_COMPONENT(AdButtons)
public:
    std::string placementId = "rewardedVideo"; // first choice of the offers
    std::string video_ad = "video";            // third choice
    std::string Ad2 = "InterAds";              // second choice

    engine::Ref<engine::Label> Cointext; // the coin offer: "+500"
    engine::Ref<engine::Label> Gemtext;  // the gem offer: "+10"
    engine::Ref<engine::Label> cointext; // the purse
    engine::Ref<engine::Label> gemstext; // the gem balance

    engine::EntityRef NoticePanel;          // shown with every notice
    engine::EntityRef CoinGem;              // the message panel inside the notice
    engine::Ref<engine::Label> CoinGemText; // the message
    engine::EntityRef NetFail;              // the network-failure panel inside the notice

    float N_timer = 0;  // seconds before the notice hides itself
    int32_t Gems = 0;   // gems of one gem video (10 from the first tick on)
    int32_t Coins = 0;  // coins of one of the five coin steps (100 from the first tick on)
    float adTimer = 3;  // countdown to the interstitial check
    int32_t ads = 0;    // 1 once the interstitial check has run during this visit
    std::string gameId; // the advertising id, from the deployment configuration

    void Fields(engine::FieldVisitor& v) override {
        v("placementId", placementId);
        v("video_ad", video_ad);
        v("Ad2", Ad2);
        v("Cointext", Cointext);
        v("Gemtext", Gemtext);
        v("cointext", cointext);
        v("gemstext", gemstext);
        v("NoticePanel", NoticePanel);
        v("CoinGem", CoinGem);
        v("CoinGemText", CoinGemText);
        v("NetFail", NetFail);
        v("N_timer", N_timer);
        v("Gems", Gems);
        v("Coins", Coins);
        v("adTimer", adTimer);
        v("ads", ads);
    }

    void Created() override;
    void FirstTick() override;
    void Tick(float dt) override;

    // The offers, bound to the menu's buttons.
    void ShowCoinAd();
    void ShowGemsAd();
    void ShowNameEditAd();

    // The network-failure notice for 2 s; the sign-in asks for it when a button's sign-in fails.
    void NetFailPanel();
    // "No Ad available to watch!" for 1.5 s.
    void GemsFail();

    // Steps of the reward flows.
    void AdCoinGemPanel();
    void GemsResult();
    void CoinAnim();
    void CoinsAddition();
    void GemsAddition();

    void HandleCoinShowResult(engine::AdResult result);
    void HandleGemShowResult(engine::AdResult result);
    void HandleNameEditResult(engine::AdResult result);

private:
    enum class Offer { Coins, Gems, NameEdit };

    void StartOffer(Offer offer);
    void InitializeIfNeeded();
    void ShowNotice(const std::string& message, float seconds);
    void HideNotice();
    void PlaySound(const std::string& name);
    static void ShowPanel(const engine::EntityRef& panel, bool shown);
    // The message panel's pictures on either side of the text show the reward given.
    void ShowRewardPicture(const std::string& picture);
    static void SetText(const engine::Ref<engine::Label>& label, const std::string& text);
};
