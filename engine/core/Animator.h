#pragma once
// The animation controller of an entity: it holds a list of clips (see AnimationClip.h for
// their JSON form), starts them on named triggers, on Boolean parameters or on request, and
// plays one clip at a time on its entity and that entity's descendants. The camera shake, the
// menu panels' entries, the pause and shop animations, the ship's entry, the ship folds and the
// explosions are all clips of an Animator.
//
//     {"type": "Animator", "unscaledTime": true, "defaultClip": "Idle",
//      "clips": [{"name": "Idle", "loop": true, "length": 2, "tracks": [...]},
//                {"name": "PauseIn", "trigger": "PauseAnimation", "length": 0.4, ...}]}
//
// Starting clips:
//   - Play(name) starts the clip at once, from its beginning (a running clip is replaced, the
//     same clip restarts).
//   - SetTrigger(name) sets a trigger; on the animator's next tick the first clip whose
//     `trigger` is that name starts and the trigger is used up. A trigger that no clip takes
//     stays set until a clip takes it or ResetTrigger clears it. Setting a set trigger again
//     does nothing more.
//   - SetBool(name, value) stores a Boolean parameter. When the value changes, the first clip
//     with `whenBool` = name and `boolValue` = the new value starts on the next tick. A
//     parameter that was never set reads false, and its first SetBool counts as a change
//     whatever the value.
//   - `defaultClip` starts on the first tick unless something was started before.
//   - While a clip marked `final` is the current one, triggers and Boolean changes wait
//     (Play still starts a clip): an explosion is not cut short by a fold.
// Requests made in the same tick are handled in the order they came, so the last one wins.
//
// Time: a clip advances by the scaled frame time, or by the real frame time when
// `unscaledTime` is set (menus shown while the game stands at time scale 0). A clip that ends
// without `loop` holds its last pose and stops; IsPlaying() then reads false and CurrentClip()
// still names it. The pose is written every tick while a clip plays and left alone after.
// Like every behaviour the animator only ticks while its entity is active, so a clip that
// hides the animator's own entity stops there.
//
// Events fire exactly once each time playback passes their time: an event at 0 fires on the
// clip's first tick, a frame that jumps past several events fires them all in time order, and
// a looping clip fires its events on every pass. An event calls the named method on every
// behaviour of this entity that registered it (the Animator's own SetTrigger, ResetTrigger and
// Play among them, so one clip can chain another). When an event starts another clip, the rest
// of the old clip's events in that tick do not fire. With `logEvents` set, each event fired is
// also written to the log as an information line ("Hull: event DestroyPart(1) in Explode at
// 0.40 s"), so a headless run shows the steps of a showcase's clips.

#include "engine/core/AnimationClip.h"
#include "engine/core/Behaviour.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class Entity;

class Animator : public Behaviour {
    CHROMA_COMPONENT(Animator)
public:
    Animator() = default;
    // A copy (template spawns) takes the fields; it starts with no clip, trigger or parameter.
    Animator(const Animator& other);

    bool unscaledTime = false;
    bool logEvents = false;
    std::string defaultClip;
    std::vector<AnimationClip> clips;

    void Fields(FieldVisitor& v) override {
        v("unscaledTime", unscaledTime);
        v("logEvents", logEvents);
        v("defaultClip", defaultClip);
        v("clips", clips);
    }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Starts the named clip now; an unknown name is logged and changes nothing.
    void Play(const std::string& clipName);
    bool IsPlaying() const { return playing_; }
    // The clip last started (playing or holding its last pose); empty before any.
    const std::string& CurrentClip() const { return currentName_; }
    // Seconds into the current clip (within one pass for a looping clip).
    double ClipTime() const { return time_; }
    AnimationClip* FindClip(const std::string& clipName);

    void FirstTick() override;
    void Tick(float dt) override;

private:
    struct Request {
        bool trigger; // else a Boolean change
        std::string name;
        bool value;
    };

    void HandleRequests();
    void Start(size_t clipIndex);
    AnimationClip* Current();
    // Fires the events in the clip's span [from, to] (from excluded unless `includeFrom`);
    // false when one of them started another clip.
    bool FireEvents(const AnimationClip& clip, double from, double to, bool includeFrom);
    void CallEvent(const std::string& clipName, const AnimationClip::Event& event);
    void LogEvent(const std::string& clipName, const AnimationClip::Event& event,
                  const MethodArg& arg) const;
    void ApplyPose(const AnimationClip& clip, float time);
    Entity* FindTarget(const std::string& path) const;
    void WarnOnce(const std::string& text);

    // In the order they came; a trigger stays here until a clip uses it or it is reset.
    std::vector<Request> requests_;
    std::map<std::string, bool> bools_;
    std::string currentName_;
    size_t current_ = 0;
    double time_ = 0;
    bool includeStart_ = false; // events at time_ itself still fire (a start or a loop wrap)
    bool playing_ = false;
    bool everStarted_ = false;
    uint64_t startCount_ = 0; // tells a running event loop that a clip was (re)started
    std::set<std::string> warned_;
};

} // namespace engine
