#pragma once
// A scriptable advertising service for tests and the headless runner. It records every call
// (see CallRecorder) and answers as it is told: whether the service is initialised and whether
// an initialise call succeeds, which placements are ready, what content each placement has,
// and which result a shown video ends with. Nothing is delivered inside a call: an initialise
// takes effect and a video result reaches its handler on the next Deliver().
//
// Script object (the headless runner passes its {"do":"ads",...} line; "do" and "t" are
// ignored, every other key is optional, and an unknown key or a wrong type is an error that
// changes nothing):
//   "reset":        true puts everything back to the defaults below before the other keys apply
//   "initialized":  bool, whether the service is initialised right now (default false)
//   "initSucceeds": bool, whether later initialise calls succeed (default true)
//   "ready":        {"placement": bool, ...}, merged into the readiness table; a placement not
//                   listed is not ready
//   "content":      {"placement": "advert" | "other" | "none" or null, ...}, merged; a
//                   placement not listed has showable advert content
//   "result":       "finished" | "skipped" | "failed", how later shown videos end (default
//                   "finished")
// Example: {"do":"ads","ready":{"video":true},"result":"skipped","initialized":true}
//
// Readiness is answered as told whether or not the service is initialised. A show of content
// that is not a showable advert, or whose placement is not ready at that moment, ends as
// "failed" whatever the script says.
//
// Recorded operations: initialize {gameId, testMode}; isInitialized {answer}; isReady
// {placement, answer}; placementContent {placement, answer: "advert"|"other"|null}; show
// {placement, showable, handler}; showBanner {placement}; setBannerPosition {position};
// hideBanner {keep}.

#include "engine/ads/AdCallNotes.h"
#include "engine/ads/AdClient.h"
#include "engine/base/Result.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace engine {

class FakeAdClient : public AdClient {
public:
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() override;
    bool IsReady(const std::string& placementId) override;
    std::optional<AdPlacementContent> PlacementContent(const std::string& placementId) override;
    void Show(const AdPlacementContent& content, ResultHandler onResult = nullptr) override;
    void ShowBanner(const std::string& placementId) override;
    void SetBannerPosition(BannerPosition position) override;
    void HideBanner(bool keepBanner) override;
    void Deliver() override;
    CallRecorder* Notebook() override { return &calls_; }

    // Applies a script object. A bad one is an error with the reason, and the fake is left
    // exactly as it was.
    Outcome ApplyScript(const nlohmann::json& script);

    // The calls since the last TakeCalls, as a JSON array of records.
    nlohmann::json TakeCalls() { return calls_.Take(); }
    const CallRecorder& Calls() const { return calls_; }
    // Results and initialisations waiting for the next Deliver().
    size_t Pending() const { return results_.size() + (initPending_ ? 1 : 0); }
    bool BannerVisible() const { return bannerVisible_; }

private:
    enum class Content { Advert, Other, None };

    struct Answers {
        bool initialized = false;
        bool initSucceeds = true;
        std::map<std::string, bool> ready;
        std::map<std::string, Content> content;
        AdResult result = AdResult::Finished;
    };
    struct QueuedResult {
        ResultHandler handler;
        AdResult result;
    };

    Content ContentOf(const std::string& placementId) const;

    Answers answers_;
    AdCallNotes calls_;
    std::vector<QueuedResult> results_;
    // An initialise waiting for Deliver(), and whether it will succeed.
    std::optional<bool> initPending_;
    bool bannerVisible_ = false;
};

} // namespace engine
