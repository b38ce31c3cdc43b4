/*
 * Runs the main menu's rewarded offers from button press to payout, and the notices that go with
 * them. A button method only names its offer; StartOffer finds a placement, shows it and routes
 * the result to that offer's handler. The coin and gem handlers queue the payout with Invoke,
 * which takes method names as strings. The notices share one countdown, N_timer, which Tick runs
 * down, so the newest notice decides when the panel closes. Coins and Gems are read when a step
 * lands, not when the video ends.
 */
#include "ads/AdButtons.h"

#include "ads/AdController.h"
#include "engine/ads/AdConfig.h"
#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/UiImage.h"
#include "engine/core/World.h"
#include "engine/render/NumberFormat.h"
#include "feedback/AudioManager.h"
#include "menus/MainMenu.h"
#include "menus/Purchases.h"
#include "state/GameSaveLoad.h"
#include "state/Wrapping.h"

// The strings CoinAnim, CoinsAddition and GemsAddition are used again by the Invoke calls below;
// rename them in both places.
CHROMA_REGISTER(AdButtons, [](engine::ClassInfo<AdButtons>& c) {
    c.Method("ShowCoinAd", &AdButtons::ShowCoinAd);
    c.Method("ShowGemsAd", &AdButtons::ShowGemsAd);
    c.Method("ShowNameEditAd", &AdButtons::ShowNameEditAd);
    c.Method("NetFailPanel", &AdButtons::NetFailPanel);
    c.Method("GemsFail", &AdButtons::GemsFail);
    c.Method("AdCoinGemPanel", &AdButtons::AdCoinGemPanel);
    c.Method("GemsResult", &AdButtons::GemsResult);
    c.Method("CoinAnim", &AdButtons::CoinAnim);
    c.Method("CoinsAddition", &AdButtons::CoinsAddition);
    c.Method("GemsAddition", &AdButtons::GemsAddition);
})

namespace {

// Has to equal the number of delays in CoinAnim: the label and the message promise kCoinSteps *
// Coins, while the payout is one Coins per delay.
constexpr int kCoinSteps = 5;
constexpr const char* kNoAd = "No Ad available to watch!";
constexpr const char* kWellDone = "Well done!  ";
// The registry saves this long after a reward step lands.
constexpr float kSaveSoon = 0.5f;

} // namespace

void AdButtons::Created() {
    gameId = engine::AdConfig::ConfiguredGameId();
}

void AdButtons::FirstTick() {
    InitializeIfNeeded();
    adTimer = 3;
    // Back from the showcase the visit goes on; its interstitial was considered already.
    ads = MainMenu::VisitGoesOn(world()) ? 1 : 0;
    ShowPanel(NoticePanel, false);
    ShowPanel(CoinGem, false);
    ShowPanel(NetFail, false);
}

void AdButtons::Tick(float dt) {
    // The interstitial is considered once per visit, on the first tick after 3 s; after that
    // only the initialisation check repeats, every 20 s.
    if (adTimer > 0) {
        adTimer -= dt;
    } else {
        // Reached on the tick after the one that took adTimer to 0 or below, since that one only
        // subtracts.
        adTimer = 20;
        InitializeIfNeeded();
        if (ads == 0) {
            // Set before the parity test, so an odd count uses up the visit's check as well. No
            // games played counts as even: 0 % 2 is 0.
            ads = 1;
            if (GameSaveLoad::GamesPlayed % 2 == 0) {
                if (AdController* controller = AdController::instance.Get()) {
                    controller->ShowAd();
                }
            }
        }
    }

    // Once the time is out HideNotice runs on every tick, so a panel shown without setting N_timer
    // is soon hidden again.
    if (N_timer > 0) {
        N_timer -= dt;
    } else {
        HideNotice();
    }

    SetText(cointext, engine::NumberFormat::Thousands(GameSaveLoad::CValue));
    SetText(gemstext, engine::NumberFormat::Thousands(GameSaveLoad::Gem));

    // Written each tick, so a value put here from outside lasts until the next tick at most.
    Coins = 100;
    Gems = 10;

    SetText(Cointext, "+" + engine::NumberFormat::Thousands(int64_t{kCoinSteps} * Coins));
    SetText(Gemtext, "+" + engine::NumberFormat::Thousands(Gems));
}

void AdButtons::InitializeIfNeeded() {
    if (auto* service = engine::AdClient::Installed(); service && !service->IsInitialized()) {
        service->Initialize(gameId, false);
    }
}

// Offers.

void AdButtons::ShowCoinAd() {
    StartOffer(Offer::Coins);
}

void AdButtons::ShowGemsAd() {
    StartOffer(Offer::Gems);
}

void AdButtons::ShowNameEditAd() {
    StartOffer(Offer::NameEdit);
}

void AdButtons::StartOffer(Offer offer) {
    auto* service = engine::AdClient::Installed();
    const std::string* chosen = nullptr;
    if (service) {
        for (const std::string* placement : {&placementId, &Ad2, &video_ad}) {
            if (service->IsReady(*placement)) {
                chosen = placement;
                break;
            }
        }
    }
    // Also taken without an installed service, as nothing was chosen then; past this point service
    // cannot be null.
    if (!chosen) {
        ShowNotice(kNoAd, 2);
        return;
    }
    const auto content = service->PlacementContent(*chosen);
    if (!content || !content->showable) {
        return;
    }
    // The handler holds a handle: a result that comes after the menu is gone is dropped.
    engine::Ref<AdButtons> self(this);
    // Both are captured by value, as the result may come after StartOffer has returned.
    service->Show(*content, [self, offer](engine::AdResult result) {
        AdButtons* buttons = self.Get();
        if (!buttons) {
            return;
        }
        switch (offer) {
        case Offer::Coins:
            buttons->HandleCoinShowResult(result);
            break;
        case Offer::Gems:
            buttons->HandleGemShowResult(result);
            break;
        case Offer::NameEdit:
            buttons->HandleNameEditResult(result);
            break;
        }
    });
}

// Results.

void AdButtons::HandleCoinShowResult(engine::AdResult result) {
    if (result == engine::AdResult::Failed) {
        engine::Log::Error("Video failed to show");
    } else if (result == engine::AdResult::Skipped) {
        engine::Log::Warning("The player skipped the video - DO NOT REWARD!");
    } else {
        PlaySound("Purchase");
        SetText(CoinGemText, std::string(kWellDone) + "You Earned " +
                                 engine::NumberFormat::Thousands(int64_t{kCoinSteps} * Coins) +
                                 " Coins");
        Invoke("CoinAnim", 1);
        AdCoinGemPanel();
        ShowRewardPicture("coin");
    }
}

void AdButtons::HandleGemShowResult(engine::AdResult result) {
    if (result == engine::AdResult::Failed) {
        engine::Log::Error("Video failed to show");
    } else if (result == engine::AdResult::Skipped) {
        engine::Log::Warning("The player skipped the video - DO NOT REWARD!");
    } else {
        GemsResult();
    }
}

void AdButtons::HandleNameEditResult(engine::AdResult result) {
    if (result != engine::AdResult::Finished) {
        return;
    }
    ShowNotice(std::string(kWellDone) + "Ad Completed", 2);
    if (auto* purchases = world().FindByType<Purchases>()) {
        purchases->Editbutton();
    }
}

// Reward steps.

void AdButtons::AdCoinGemPanel() {
    N_timer = 3;
    ShowPanel(NoticePanel, true);
    ShowPanel(CoinGem, true);
}

void AdButtons::GemsResult() {
    PlaySound("Purchase");
    SetText(CoinGemText, std::string(kWellDone) + "You Earned " +
                             engine::NumberFormat::Thousands(Gems) + " Gems");
    Invoke("GemsAddition", 1);
    AdCoinGemPanel();
    ShowRewardPicture("gem");
}

void AdButtons::ShowRewardPicture(const std::string& picture) {
    const engine::Entity* panel = CoinGem.Get();
    if (!panel) {
        return;
    }
    // Each child that has a UiImage gets the picture, so another image placed straight under the
    // panel would change with the reward too.
    for (engine::EntityId id : panel->Children()) {
        const engine::Entity* child = world().Find(id);
        if (auto* image = child ? child->Get<engine::UiImage>() : nullptr) {
            image->picture = picture;
        }
    }
}

void AdButtons::CoinAnim() {
    // Counted from the video's result, with the 1 s before CoinAnim, the steps land at 1.6, 2.0,
    // 2.5, 3.0 and 3.5 s. The notice stays 3 s, so the last coins normally arrive when it has
    // closed.
    for (float delay : {0.6f, 1.0f, 1.5f, 2.0f, 2.5f}) {
        Invoke("CoinsAddition", delay);
    }
}

void AdButtons::CoinsAddition() {
    Wrapping::Increase(GameSaveLoad::CValue, Coins);
    PlaySound("CoinPick");
    // Each step restarts the wait. The first two come 0.4 s apart, less than kSaveSoon, so the
    // second pushes back the save the first had set.
    GameSaveLoad::timer = kSaveSoon;
}

void AdButtons::GemsAddition() {
    Wrapping::Increase(GameSaveLoad::Gem, Gems);
    PlaySound("CoinPick");
    GameSaveLoad::timer = kSaveSoon;
}

// Notices.

void AdButtons::NetFailPanel() {
    N_timer = 2;
    ShowPanel(NoticePanel, true);
    ShowPanel(NetFail, true);
}

void AdButtons::GemsFail() {
    ShowNotice(kNoAd, 1.5f);
}

void AdButtons::ShowNotice(const std::string& message, float seconds) {
    SetText(CoinGemText, message);
    N_timer = seconds;
    ShowPanel(NoticePanel, true);
    ShowPanel(CoinGem, true);
}

// Closes both inner panels, not just the outer one, so the next notice does not open with the
// previous one's panel still on.
void AdButtons::HideNotice() {
    ShowPanel(CoinGem, false);
    ShowPanel(NetFail, false);
    ShowPanel(NoticePanel, false);
}

void AdButtons::PlaySound(const std::string& name) {
    AudioManager::PlayIn(world(), name);
}

void AdButtons::ShowPanel(const engine::EntityRef& panel, bool shown) {
    // An empty reference is passed over, so a menu may leave a panel unset.
    if (engine::Entity* e = panel.Get()) {
        e->SetActive(shown);
    }
}

void AdButtons::SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (auto* l = label.Get()) {
        l->text = text;
    }
}
