/*
 * Shows the menu interstitial and the run's coin video from a single controller that outlives its
 * scene. Created settles which copy that is, and the kept one starts the service and the music on
 * its first tick. ShowAd and LevelCoinAd pick a ready placement and pass it to ShowContent, which
 * attaches a result handler only when a reward is due. Without an installed service they do
 * nothing.
 */
#include "ads/AdController.h"

#include "ads/CoinVideoReward.h"
#include "engine/ads/AdConfig.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"
#include "feedback/AudioManager.h"

CHROMA_REGISTER(AdController, [](engine::ClassInfo<AdController>& c) {
    c.Method("ShowAd", &AdController::ShowAd);
    c.Method("LevelCoinAd", &AdController::LevelCoinAd);
    c.Static("instance", AdController::instance);
})

void AdController::Created() {
    if (AdController* live = instance.Get(); live && live != this) {
        // A later scene carried its own copy: the first controller stays in charge.
        world().Destroy(entity());
        // Returning before KeepAcrossScenes leaves the surplus copy tied to its scene and
        // `instance` unchanged.
        return;
    }
    instance = this;
    world().KeepAcrossScenes(entity());
    gameId = engine::AdConfig::ConfiguredGameId();
}

void AdController::FirstTick() {
    // Should a surplus copy still get its first tick, it must not initialise the service again,
    // with an empty id, or restart the music.
    if (instance.Get() != this) {
        return;
    }
    if (auto* ads = engine::AdClient::Installed()) {
        ads->Initialize(gameId, false);
    }
    if (auto* audio = AudioManager::instance.Get()) {
        audio->Play("BG1");
    }
}

bool AdController::ShowContent(const std::string& placement, bool withReward) {
    auto* ads = engine::AdClient::Installed();
    if (!ads) {
        return false;
    }
    const auto content = ads->PlacementContent(placement);
    if (!content || !content->showable) {
        return false;
    }
    if (!withReward) {
        ads->Show(*content);
        return true;
    }
    // The handler holds a handle: a result that arrives after the controller is gone is lost.
    engine::Ref<AdController> self(this);
    ads->Show(*content, [self](engine::AdResult result) {
        if (AdController* controller = self.Get()) {
            controller->HandleCoinShowResult(result);
        }
    });
    return true;
}

void AdController::ShowAd() {
    auto* ads = engine::AdClient::Installed();
    if (!ads) {
        return;
    }
    for (const std::string* placement :
         {&video_ad, &Menu_ad1, &Menu_ad2, &Menu_ad3, &rewarded_video_ad}) {
        if (ads->IsReady(*placement)) {
            // Only the first ready placement is tried; no reward follows, whatever it is.
            ShowContent(*placement, false);
            return;
        }
    }
}

void AdController::LevelCoinAd() {
    auto* ads = engine::AdClient::Installed();
    if (!ads) {
        return;
    }
    // The reward goes with the call, not the placement: a finished "video" pays as well.
    for (const std::string* placement : {&rewarded_video_ad, &video_ad}) {
        if (ads->IsReady(*placement)) {
            ShowContent(*placement, true);
            return;
        }
    }
}

void AdController::HandleCoinShowResult(engine::AdResult result) {
    if (result != engine::AdResult::Finished) {
        return;
    }
    // The run is looked up when the result arrives; if the world then holds none, the reward
    // lapses.
    if (auto* run = world().FindByType<CoinVideoReward>()) {
        run->GiveCoinforAd();
    }
}
