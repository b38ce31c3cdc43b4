#include "engine/ads/LocalAdClient.h"

#include "engine/ads/HouseAdverts.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/ScreenOverlay.h"
#include "engine/platform/Input.h"
#include "engine/render/Canvas.h"

#include <algorithm>

namespace engine {

namespace {

// An ask that found no advert asks again after this long at the least.
constexpr double kRetryAtLeast = 1.0;

} // namespace

LocalAdClient::LocalAdClient(const std::filesystem::path& configFile) {
    auto config = AdConfig::Load(configFile);
    if (config) {
        config_ = std::move(*config);
    } else {
        Log::Warning("Adverts: " + config.error().Message() + "; no placement will be ready");
    }
}

const AdPlacementConfig* LocalAdClient::Find(const std::string& placementId) const {
    if (!config_) {
        return nullptr;
    }
    auto it = config_->placements.find(placementId);
    return it == config_->placements.end() ? nullptr : &it->second;
}

bool LocalAdClient::Loaded(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return initialized_ && it != placements_.end() && it->second.loaded;
}

void LocalAdClient::Initialize(const std::string& gameId, bool testMode) {
    calls_.Initialize(gameId, testMode);
    // As with a network's own client, calls while one is under way or done change nothing.
    if (!initialized_ && !initPending_) {
        initPending_ = gameId;
    }
}

bool LocalAdClient::IsInitialized() {
    calls_.IsInitialized(initialized_);
    return initialized_;
}

bool LocalAdClient::IsReady(const std::string& placementId) {
    const bool ready = Loaded(placementId);
    calls_.IsReady(placementId, ready);
    return ready;
}

std::optional<AdPlacementContent> LocalAdClient::PlacementContent(const std::string& placementId) {
    std::optional<AdPlacementContent> content;
    if (const AdPlacementConfig* placement = Find(placementId)) {
        // A banner placement has content, but not a video that Show can put on screen.
        content =
            AdPlacementContent{placementId, placement->kind == AdPlacementConfig::Kind::Video};
    }
    calls_.PlacementContent(placementId, content);
    return content;
}

void LocalAdClient::Show(const AdPlacementContent& content, ResultHandler onResult) {
    calls_.Show(content, bool(onResult));
    const AdPlacementConfig* placement = Find(content.placementId);
    if (card_ || waiting_ || !content.showable || !placement ||
        placement->kind != AdPlacementConfig::Kind::Video || !Loaded(content.placementId)) {
        Queue(std::move(onResult), AdResult::Failed, content.placementId);
        return;
    }
    placements_[content.placementId].loaded = false;
    waiting_ = Waiting{content.placementId, std::move(onResult)};
    OpenWaitingCard();
}

void LocalAdClient::OpenWaitingCard() {
    // One overlay at a time: while another service's dialog is up the card waits for its answer.
    if (!waiting_ || ScreenOverlay::AnyTakesInput()) {
        return;
    }
    const AdPlacementConfig* placement = Find(waiting_->placement);
    card_ = AdCardView{waiting_->placement,  0,
                       placement->length,    placement->skippable,
                       placement->skipAfter, HouseAdverts::InTurn(shows_)};
    ++shows_;
    cardHandler_ = std::move(waiting_->handler);
    waiting_.reset();
    pressedOnButton_ = false;
    ring_.Hide();
}

void LocalAdClient::ShowBanner(const std::string& placementId) {
    calls_.ShowBanner(placementId);
    banner_ = placementId;
}

void LocalAdClient::SetBannerPosition(BannerPosition position) {
    calls_.SetBannerPosition(position);
    bannerPosition_ = position;
}

void LocalAdClient::HideBanner(bool keepBanner) {
    calls_.HideBanner(keepBanner);
    if (!keepBanner && !banner_.empty()) {
        // The advert is let go; the placement asks for a new one after its wait.
        if (auto it = placements_.find(banner_); it != placements_.end()) {
            it->second.loaded = false;
            const AdPlacementConfig* placement = Find(banner_);
            it->second.nextAsk = clock_ + (placement ? placement->readyAfterShow : 0);
        }
    }
    banner_.clear();
}

bool LocalAdClient::BannerVisible() const {
    const AdPlacementConfig* placement = banner_.empty() ? nullptr : Find(banner_);
    return placement && placement->kind == AdPlacementConfig::Kind::Banner && Loaded(banner_);
}

void LocalAdClient::Queue(ResultHandler handler, AdResult result, const std::string& placement) {
    results_.push_back({std::move(handler), result, placement});
}

void LocalAdClient::Deliver() {
    if (initPending_) {
        const std::string gameId = std::move(*initPending_);
        initPending_.reset();
        if (config_ && gameId == config_->gameId) {
            initialized_ = true;
            for (const auto& [name, placement] : config_->placements) {
                placements_[name] = {false, clock_ + placement.readyAfterInit};
            }
            AskForAdverts();
        } else if (config_) {
            Log::Warning("Adverts: the advertising id \"" + gameId +
                         "\" is not the one configured; the service stays uninitialised");
        }
    }
    // Take the queue first: a handler that shows another advert queues for a later frame.
    std::vector<QueuedResult> due;
    due.swap(results_);
    for (auto& r : due) {
        calls_.Result(r.placement, r.result);
        if (r.handler) {
            r.handler(r.result);
        }
    }
}

void LocalAdClient::AskForAdverts() {
    if (!initialized_) {
        return;
    }
    for (auto& [name, state] : placements_) {
        if (state.loaded || clock_ < state.nextAsk || (card_ && card_->placement == name) ||
            (waiting_ && waiting_->placement == name)) {
            continue;
        }
        const AdPlacementConfig* placement = Find(name);
        const double fill = placement ? placement->fill : 0;
        // Sure answers draw nothing, so a fully filled service leaves the game's draws alone.
        state.loaded = fill >= 1 || (fill > 0 && random_.Value() < fill);
        if (!state.loaded) {
            state.nextAsk =
                clock_ + std::max(kRetryAtLeast, placement ? placement->readyAfterInit : 0);
        }
    }
}

void LocalAdClient::Update(double realSeconds, const Input& input) {
    clock_ += std::max(0.0, realSeconds);
    AskForAdverts();
    if (!card_) {
        OpenWaitingCard(); // it holds the screen from the next frame on
        return;
    }
    card_->elapsed = std::min(card_->length, card_->elapsed + std::max(0.0, realSeconds));

    // Back (Escape, the pad's B) acts as the corner button wherever it is one to press; the
    // focus ring sits on it while it is one, for Return, Space or A.
    const AdCard::Corner corner = AdCard::CornerOf(*card_);
    const bool pressable = corner == AdCard::Corner::Skip || corner == AdCard::Corner::Close;
    const bool ringActs = ring_.Update(input, pressable);
    if (FocusRing::Back(input) || (ringActs && FocusRing::Press(input))) {
        PressCornerButton();
        return;
    }
    // A tap counts when it went down and came up on the button, as a real button's does; the
    // keys' finger is no tap.
    const AdCard::Box button = AdCard::CornerButton(input.ScreenWidth(), input.ScreenHeight());
    const ScreenPoint at = input.PointerPosition();
    const bool pointer = input.FirstTouch().source != TouchSource::Virtual;
    if (pointer && input.PointerPressed()) {
        pressedOnButton_ = button.Contains(at.x, at.y);
    }
    if (pointer && input.PointerReleased()) {
        const bool onButton = pressedOnButton_ && button.Contains(at.x, at.y);
        pressedOnButton_ = false;
        if (onButton) {
            PressCornerButton();
        }
    }
}

void LocalAdClient::PressCornerButton() {
    switch (AdCard::CornerOf(*card_)) {
    case AdCard::Corner::Skip:
        CloseCard(AdResult::Skipped);
        break;
    case AdCard::Corner::Close:
        CloseCard(AdResult::Finished);
        break;
    case AdCard::Corner::SkipCountdown:
    case AdCard::Corner::Countdown:
        break;
    }
}

void LocalAdClient::CloseCard(AdResult result) {
    const std::string placement = card_->placement;
    card_.reset();
    if (const AdPlacementConfig* config = Find(placement)) {
        placements_[placement] = {false, clock_ + config->readyAfterShow};
    }
    Queue(std::move(cardHandler_), result, placement);
    cardHandler_ = nullptr;
}

AdScreen LocalAdClient::OnScreen() const {
    AdScreen screen;
    if (card_) {
        screen.card = *card_;
        screen.card->ring = ring_.Shown();
    }
    if (BannerVisible()) {
        screen.banner = AdBannerView{bannerPosition_, HouseAdverts::InTurn(shows_), clock_};
    }
    return screen;
}

void LocalAdClient::DrawOver(Canvas& canvas) {
    AdCard::DrawScreen(canvas, OnScreen());
}

} // namespace engine
