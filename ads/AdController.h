#pragma once
// The advertising controller: one per process, on an entity kept across scene loads (a copy
// that a later scene carries removes itself when it is created). Its first tick initialises the
// advertising service with the game's advertising id and starts the background music. It shows
// the main menu's interstitial from the first ready of its five placements, with no reward
// whatever the outcome, and the run's coin video, whose finished view pays the pause menu's
// coin reward. Callers reach it through `instance`.

#include "engine/ads/AdClient.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRef.h"

#include <string>

class AdController : public engine::Behaviour {
    CHROMA_COMPONENT(AdController)
public:
    // The live controller; empty until the first one is created.
    static engine::Ref<AdController> instance;

    void Created() override;
    void FirstTick() override;

    // The menu interstitial: the first ready of "video", "Menu_ad1", "Menu_ad2", "Menu_ad3",
    // "rewardedVideo", shown without a result handler.
    void ShowAd();
    // The run's coin video: "rewardedVideo", else "video", shown with HandleCoinShowResult.
    void LevelCoinAd();
    // A finished coin video pays the coin reward to the loaded scene's run (CoinVideoReward).
    void HandleCoinShowResult(engine::AdResult result);

private:
    // Shows the placement's content when it is a showable advert; false when it is not.
    bool ShowContent(const std::string& placement, bool withReward);

    std::string gameId;
    std::string video_ad = "video";
    std::string rewarded_video_ad = "rewardedVideo";
    std::string banner_ad = "DuringLevel"; // shown and hidden by the pause menu, never here
    std::string Menu_ad1 = "Menu_ad1";
    std::string Menu_ad2 = "Menu_ad2";
    std::string Menu_ad3 = "Menu_ad3";
};

inline engine::Ref<AdController> AdController::instance;
