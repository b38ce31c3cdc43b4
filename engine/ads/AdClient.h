#pragma once
// The advertising service as the game sees it: initialise with the game's advertising id, ask
// whether the service is initialised and whether a placement has an advert ready, fetch a
// placement's content, show it with an optional result handler, and show, place and hide the
// banner. The local in-game service and the scriptable FakeAdClient both sit behind it.
//
// Results are never delivered from inside a call. An implementation queues them and hands them
// to their handlers in Deliver(), which the engine calls once per frame in its delayed-call
// phase, on the main thread. A handler may make further calls; what they queue is delivered on
// a later Deliver(). Handlers should hold handles rather than raw pointers to behaviours, since
// the behaviour that asked may be gone by the time the result arrives.
//
// One client is installed for the process (Install); behaviours reach it through Installed().
// The installer keeps ownership, and a client uninstalls itself when it is destroyed. The
// client takes part in the frame as the engine's advertising service (FrameService).
//
// A service that puts its adverts on the game's own screen (the local one) also holds the
// screen while a full-screen advert is up (HoldsScreen): the game then stands still beneath it
// with its sounds silenced and gets no input, and its behaviours hear of the app pause when the
// advert opens and of the resume when it closes. Such a service reads each frame's input in
// Update and draws the banner and the full-screen advert over the finished picture in DrawOver.

#include "engine/ads/AdScreen.h"
#include "engine/core/FrameService.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// How a displayed video ended.
enum class AdResult { Finished, Skipped, Failed };

// What a placement offers right now. Only content that is a showable advert may be shown;
// anything else (a promotion, an unknown kind) is to be left alone.
struct AdPlacementContent {
    std::string placementId;
    bool showable = true;
};

class AdClient : public FrameService {
public:
    using ResultHandler = std::function<void(AdResult)>;

    virtual ~AdClient();

    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() = 0;
    virtual bool IsReady(const std::string& placementId) = 0;
    // The placement's content, or none when it has none.
    virtual std::optional<AdPlacementContent> PlacementContent(const std::string& placementId) = 0;
    // Shows the content; the handler, if given, later receives the video result.
    virtual void Show(const AdPlacementContent& content, ResultHandler onResult = nullptr) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    // Hides the banner; with `keepBanner` it stays loaded for the next ShowBanner.
    virtual void HideBanner(bool keepBanner) = 0;
    // What the service puts over the game's picture now (DrawOver draws it); nothing for a
    // service that draws nothing of its own.
    virtual AdScreen OnScreen() const { return {}; }

    // The process's client, or nullptr when none is installed.
    static AdClient* Installed();
    static void Install(AdClient* client);

    static const char* ResultName(AdResult result);
    static std::optional<AdResult> ResultFromName(std::string_view name);
    static const char* BannerPositionName(BannerPosition position);
};

} // namespace engine
