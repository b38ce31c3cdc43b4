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
// The installer keeps ownership, and a client uninstalls itself when it is destroyed.
//
// A service that puts its adverts on the game's own screen (the local one) also holds the
// screen while a full-screen advert is up: the engine then runs no game frame at all, so the
// game stands still beneath it with its sounds silenced and gets no input, and it tells the
// behaviours of the app pause when the advert opens and of the resume when it closes. Such a
// service reads each frame's input in Update and draws over the finished picture in DrawOver.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CallRecorder;
class Canvas;
class Input;

// How a displayed video ended.
enum class AdResult { Finished, Skipped, Failed };

// Where the banner sits on the screen.
enum class BannerPosition { TopCenter, BottomCenter };

// What a placement offers right now. Only content that is a showable advert may be shown;
// anything else (a promotion, an unknown kind) is to be left alone.
struct AdPlacementContent {
    std::string placementId;
    bool showable = true;
};

class AdClient {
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

    // Hands queued results to their handlers. Called by the engine every frame.
    virtual void Deliver() = 0;

    // Whether a full-screen advert holds the screen right now.
    virtual bool HoldsScreen() const { return false; }
    // Called by the engine at the start of every frame with the real frame time and the frame's
    // input, whether or not an advert is up.
    virtual void Update(double /*realSeconds*/, const Input& /*input*/) {}
    // Draws the banner and the full-screen advert over the game's picture.
    virtual void DrawOver(Canvas& /*canvas*/) {}
    // The notebook of what the game asked and the service answered, for the state line's
    // "ads" list; nullptr when the client keeps none.
    virtual CallRecorder* Notebook() { return nullptr; }

    // The process's client, or nullptr when none is installed.
    static AdClient* Installed();
    static void Install(AdClient* client);

    static const char* ResultName(AdResult result);
    static std::optional<AdResult> ResultFromName(std::string_view name);
    static const char* BannerPositionName(BannerPosition position);
};

} // namespace engine
