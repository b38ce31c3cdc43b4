#pragma once
// The advertising service as a replay sees it. Recording, it stands before the real client:
// every call goes through to it, and what the game could tell apart from one run to the next is
// written to the tape (an answer when it changes, with the number of the call that got it; each
// result, with the number of the call whose handler it reached). Playing, there is no real
// client: the answers and results come from the tape, on the same calls and in the same frames,
// and the calls are written to a notebook of its own, as the scriptable fake writes them. What the
// service put on the screen (its advert card and banner) is kept as it changes and shown again.

#include "engine/ads/AdCallNotes.h"
#include "engine/ads/AdClient.h"
#include "engine/replay/ReplayTape.h"

#include <array>
#include <map>
#include <memory>

namespace engine {

class ReplayAdClient : public AdClient {
public:
    // Recording in front of `target` (kept by the caller), or playing when it is nullptr.
    ReplayAdClient(std::shared_ptr<ReplayTape> tape, AdClient* target);

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() override;
    bool IsReady(const std::string& placementId) override;
    std::optional<AdPlacementContent> PlacementContent(const std::string& placementId) override;
    void Show(const AdPlacementContent& content, ResultHandler onResult = nullptr) override;
    void ShowBanner(const std::string& placementId) override;
    void SetBannerPosition(BannerPosition position) override;
    void HideBanner(bool keepBanner) override;
    void Deliver() override;

    AdScreen OnScreen() const override;
    bool HoldsScreen() const override;
    void Update(double realSeconds, const Input& input) override;
    void DrawOver(Canvas& canvas) override;
    bool CoversScreen() const override;
    CallRecorder* Notebook() override;

    // Recording, after each frame: what the service shows, written to the tape when it changed.
    void NoteScreen();
    // Playing, after each frame: what the recorded service showed then (an AdsOnScreen event).
    // From there the card's time and the banner's clock run on by the frame's real time, as the
    // service's did, and DrawOver draws it; nothing reaches the game or a file.
    void ShowRecorded(const ReplayEvent& event);

private:
    // Call number `call` of a question: the live answer, written down when it changed, or the
    // recorded one.
    int Ask(ReplayQuestion question, const std::string& key, int live);

    std::shared_ptr<ReplayTape> tape_;
    AdClient* target_;
    std::array<int64_t, static_cast<size_t>(ReplayQuestion::Count)> calls_{};
    std::map<std::pair<int, std::string>, int> lastAnswer_;
    int64_t handlers_ = 0;
    std::map<int64_t, ResultHandler> waiting_;
    AdCallNotes notes_;
    AdScreen screen_; // recording: as last written; playing: on show
};

} // namespace engine
