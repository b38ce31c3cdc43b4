#pragma once
// The local advertising service: what a desktop player meets wherever a phone player would see
// an advert, with nothing leaving the machine. Its placements and how each behaves come from
// the advert configuration (AdConfig): a placement is asked for an advert a while after the
// service is initialised and again a while after each show, and each ask finds one with the
// placement's fill rate, drawn from a random stream of the service's own (an ask that finds none
// asks again later). Only initialising with the configured advertising id makes anything ready; a
// configuration that cannot be read is logged once and leaves every placement not ready.
//
// Showing a ready video opens a full-screen advert card for the app's own features (AdCard)
// that holds the screen: it counts down the placement's length, offers a skip button once the
// placement allows it and a close button at the end. Closing at the end reports finished,
// skipping reports skipped; a show of content that is not ready, not a video, or while another
// card is up (or waiting) reports failed. One overlay at a time: a show asked for while another
// service's dialog or screen is up (the sign-in dialog on the first start) waits, and its card
// opens once that is answered. The card takes every input while it is up: a tap or click on its
// button (pressed and released on it), Back (Escape or the pad's B) for the button on show
// (the skip button only where skipping is allowed, the close button at the end), and the
// focus ring's press (Return, Space or A) while the ring shows on that button.
//
// The banner placement is a strip at the bottom (or top) centre, drawn while it is shown and
// its advert is loaded; hiding it with `keepBanner` keeps the advert for the next show.
//
// Every call and every result is written to the call notebook, as the fake's are.

#include "engine/ads/AdCallNotes.h"
#include "engine/ads/AdCard.h"
#include "engine/ads/AdClient.h"
#include "engine/ads/AdConfig.h"
#include "engine/base/Random.h"
#include "engine/render/FocusRing.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class LocalAdClient : public AdClient {
public:
    // Reads the configuration at `configFile` (logged once when it cannot be used).
    explicit LocalAdClient(const std::filesystem::path& configFile = AdConfig::DefaultPath());

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() override;
    bool IsReady(const std::string& placementId) override;
    std::optional<AdPlacementContent> PlacementContent(const std::string& placementId) override;
    void Show(const AdPlacementContent& content, ResultHandler onResult = nullptr) override;
    void ShowBanner(const std::string& placementId) override;
    void SetBannerPosition(BannerPosition position) override;
    void HideBanner(bool keepBanner) override;
    AdScreen OnScreen() const override;
    void Deliver() override;

    bool HoldsScreen() const override { return card_.has_value(); }
    void Update(double realSeconds, const Input& input) override;
    void DrawOver(Canvas& canvas) override;
    // The card fills the screen with its opaque backdrop.
    bool CoversScreen() const override { return card_.has_value(); }
    CallRecorder* Notebook() override { return &calls_; }

    // Whether the banner is on screen now.
    bool BannerVisible() const;
    // The card on screen, or nothing when none is up.
    const std::optional<AdCardView>& Card() const { return card_; }
    // Seeds the service's own draws of the fill rate (tests).
    void SeedFillDraws(uint64_t seed) { random_.Seed(seed); }
    // Whether the configuration was read and checked.
    bool Configured() const { return config_.has_value(); }

private:
    struct PlacementState {
        bool loaded = false;
        double nextAsk = 0; // service clock time of the next ask for an advert
    };
    struct QueuedResult {
        ResultHandler handler;
        AdResult result;
        std::string placement;
    };

    const AdPlacementConfig* Find(const std::string& placementId) const;
    bool Loaded(const std::string& placementId) const;
    void AskForAdverts();
    // Presses the card's corner button, when it is a skip or close button now.
    void PressCornerButton();
    void OpenWaitingCard();
    void CloseCard(AdResult result);
    void Queue(ResultHandler handler, AdResult result, const std::string& placement);

    std::optional<AdConfig> config_;
    std::map<std::string, PlacementState> placements_;
    AdCallNotes calls_;
    std::vector<QueuedResult> results_;
    std::optional<std::string> initPending_; // the id of an initialise waiting for Deliver()
    bool initialized_ = false;
    double clock_ = 0; // real seconds since the service was created

    struct Waiting {
        std::string placement;
        ResultHandler handler;
    };
    std::optional<Waiting> waiting_; // a show that waits for another overlay to go
    std::optional<AdCardView> card_;
    ResultHandler cardHandler_;
    bool pressedOnButton_ = false; // the pointer went down on the card's button
    FocusRing ring_;
    int shows_ = 0; // cards opened so far; picks the next house advert

    std::string banner_; // the banner placement on show, empty when hidden
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    // The fill-rate draws: a stream of the service's own, so an ask for an advert, which comes at
    // times of the service's own, never changes what the game draws.
    RandomStream random_;
};

} // namespace engine
