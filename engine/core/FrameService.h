#pragma once
// A service client of the engine's upper libraries (the advertising and the games service) as
// the frame, the renderer and the state line see it, so the core runs both without knowing
// either. Each service has one slot; its client library installs the client there, and the
// frame visits the slots in their order, the advertising service's first:
//   - at the start of every frame, Update gives each the real frame time and the frame's input;
//     while one of them holds the screen (HoldsScreen, settled before its Update), the world
//     runs no game frame at all, so the game stands still beneath it with its sounds silenced
//     and gets no input, and its behaviours hear of the app pause when the hold begins and of
//     the resume when it ends;
//   - in the delayed-call phase, Deliver hands each one's queued results to their handlers;
//   - the renderer lets each draw over the finished picture (DrawOver), after the overlays,
//     and draws no scene at all beneath one that covers the screen (CoversScreen);
//   - the state line takes each one's notebook as its "ads" or "games" list.
//
// The installer keeps ownership, and a client leaves its slot when it is destroyed.

namespace engine {

class CallRecorder;
class Canvas;
class Input;

class FrameService {
public:
    // The services, in the order the frame visits them.
    enum class Slot { Ads, Games };
    static constexpr Slot kSlots[] = {Slot::Ads, Slot::Games};

    FrameService() = default;
    virtual ~FrameService();
    FrameService(const FrameService&) = delete;
    FrameService& operator=(const FrameService&) = delete;

    // Hands queued results to their handlers. Called by the engine every frame.
    virtual void Deliver() = 0;
    // Whether the service holds the whole screen right now.
    virtual bool HoldsScreen() const { return false; }
    // Called by the engine at the start of every frame with the real frame time and the frame's
    // input, whether or not the service holds the screen.
    virtual void Update(double /*realSeconds*/, const Input& /*input*/) {}
    // Draws the service's own things over the game's picture.
    virtual void DrawOver(Canvas& /*canvas*/) {}
    // Whether what DrawOver draws right now hides the whole picture beneath (a full-screen card
    // on an opaque backdrop): the renderer then leaves the scene undrawn.
    virtual bool CoversScreen() const { return false; }
    // The notebook of what the game asked and the service answered, for the state line;
    // nullptr when the client keeps none.
    virtual CallRecorder* Notebook() { return nullptr; }

    // The slot's client, or nullptr when none is installed.
    static FrameService* Installed(Slot slot);

protected:
    // Each service's client installs itself in its own slot, so a slot holds that kind alone.
    static void Install(Slot slot, FrameService* service);
};

} // namespace engine
