/*
 * Plays one clip at a time by moving a clock, firing the events it passes and then writing the
 * pose. Triggers and Boolean changes only queue requests; Tick turns them into starts before it
 * advances, while Play starts a clip directly, even from inside an event. Since event handlers can
 * restart the animator or edit its clip list, the clock is stored before they run, and the current
 * clip is looked up again afterwards. startCount_ is how the running tick learns that a handler
 * started something.
 */
#include "engine/core/Animator.h"
#include "engine/core/Entity.h"

#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/World.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace engine {

namespace {

// A looping clip far shorter than a frame would otherwise fire its events without end; past
// this many passes in one tick the rest of the frame's time is dropped.
constexpr int kMaximumPassesPerTick = 1000;

} // namespace

// Registered with the other engine components, in EngineComponents.

Animator::Animator(const Animator& other)
    : Behaviour(other), unscaledTime(other.unscaledTime), logEvents(other.logEvents),
      defaultClip(other.defaultClip), clips(other.clips) {}

void Animator::SetTrigger(const std::string& name) {
    for (const Request& request : requests_) {
        if (request.trigger && request.name == name) {
            return;
        }
    }
    requests_.push_back({true, name, true});
}

void Animator::ResetTrigger(const std::string& name) {
    std::erase_if(requests_,
                  [&](const Request& request) { return request.trigger && request.name == name; });
}

void Animator::SetBool(const std::string& name, bool value) {
    // A parameter seen for the first time is queued even when its value is false, because `added`
    // skips the no-change test.
    auto [it, added] = bools_.try_emplace(name, value);
    if (!added && it->second == value) {
        return;
    }
    it->second = value;
    // Only the latest change of a parameter matters: an earlier one would be replaced by it in
    // the same tick anyway, and an animator that does not tick must not pile them up.
    std::erase_if(requests_,
                  [&](const Request& request) { return !request.trigger && request.name == name; });
    // The change goes to the back of the queue, so it takes its turn by its latest setting:
    // SetBool(a), SetTrigger(t), SetBool(a) with another value is handled as t, then a. Setting
    // true, false and true again within one tick still leaves one request for true.
    requests_.push_back({false, name, value});
}

bool Animator::GetBool(const std::string& name) const {
    auto found = bools_.find(name);
    return found != bools_.end() && found->second;
}

AnimationClip* Animator::FindClip(const std::string& clipName) {
    for (AnimationClip& clip : clips) {
        if (clip.name == clipName) {
            return &clip;
        }
    }
    return nullptr;
}

void Animator::Play(const std::string& clipName) {
    if (AnimationClip* clip = FindClip(clipName)) {
        Start(static_cast<size_t>(clip - clips.data()));
        return;
    }
    WarnOnce("no clip named \"" + clipName + "\"");
}

void Animator::FirstTick() {
    if (!everStarted_ && !defaultClip.empty()) {
        Play(defaultClip);
    }
}

void Animator::Tick(float dt) {
    HandleRequests();
    // A clip started by a request just now advances by this tick's full step as well.
    AnimationClip* clip = playing_ ? Current() : nullptr;
    if (!clip) {
        return;
    }
    // A negative step counts as zero, so the clock never runs backwards within a pass.
    const double step = std::max(0.0f, unscaledTime ? world().time().unscaledDeltaTime : dt);
    const double length = std::max(0.0f, clip->length);

    // A looping clip of zero length has no pass to repeat, so it takes the other branch and ends
    // after one tick.
    if (clip->loop && length > 0) {
        double remaining = step;
        int passes = 0;
        // Each round plays up to the end of one pass. With length 2, time_ 1.5 and a step of 1,
        // the first round covers 1.5 to 2 and leaves 0.5; the second covers 0 to 0.5, including
        // events at 0. The body runs even for a zero step, so events at the start still fire while
        // time stands still.
        do {
            const double end = std::min(time_ + remaining, length);
            // A remainder too small to move the clip on is dropped rather than looped on.
            remaining = end > time_ ? remaining - (end - time_) : 0;
            const double from = time_;
            const bool includeFrom = includeStart_;
            // The clock is stored before the events fire because a handler may call Play, and
            // Start's reset to 0 must not be overwritten afterwards.
            time_ = end;
            includeStart_ = false;
            if (time_ >= length) {
                // Landing exactly on the end already counts as the next pass: the pose is taken at
                // 0, and the events at 0 fire in the next round or, with no time left, on the next
                // tick.
                time_ = 0;
                includeStart_ = true;
                if (++passes >= kMaximumPassesPerTick) {
                    remaining = 0;
                }
            }
            // A handler started another clip, so the old pose is not written over it; the new
            // clip's first pose comes with the next tick.
            if (!FireEvents(*clip, from, end, includeFrom)) {
                return;
            }
            clip = Current(); // an event may have changed the clip list
            if (!clip) {
                return;
            }
        } while (remaining > 0);
    } else {
        const double from = time_;
        const double end = std::min(time_ + step, length);
        const bool includeFrom = includeStart_;
        time_ = end;
        includeStart_ = false;
        // This is cleared before the events fire, so an end event that calls Play leaves the new
        // clip playing. The last pose is still written once below.
        if (time_ >= length) {
            playing_ = false; // holds the last pose from here on
        }
        if (!FireEvents(*clip, from, end, includeFrom)) {
            return;
        }
        clip = Current();
        if (!clip) {
            return;
        }
    }
    ApplyPose(*clip, static_cast<float>(time_));
}

void Animator::HandleRequests() {
    // In the order they came, each request starts the first clip that answers it; a trigger
    // that none answers waits, a Boolean change is done with.
    if (requests_.empty()) {
        return;
    }
    // Whether the clip is still playing is not asked: a final clip that has ended and holds its
    // last pose keeps requests waiting too, until Play starts another. Before any start
    // currentName_ is empty and could match a clip without a name, hence the everStarted_ test.
    if (const AnimationClip* current = everStarted_ ? Current() : nullptr;
        current && current->finalClip) {
        return;
    }
    std::vector<Request> waiting;
    for (const Request& request : requests_) {
        bool answered = false;
        // An empty request name is never matched, as it would equal the empty `trigger` or
        // `whenBool` of clips that do not use one.
        for (size_t i = 0; i < clips.size() && !answered && !request.name.empty(); ++i) {
            const AnimationClip& clip = clips[i];
            answered = request.trigger
                           ? clip.trigger == request.name
                           : clip.whenBool == request.name && clip.boolValue == request.value;
            if (answered) {
                // Starting does not end the outer loop. Two triggers that both find a clip are
                // both used up, and the later one's clip is what plays.
                Start(i);
            }
        }
        if (!answered && request.trigger) {
            waiting.push_back(request);
        }
    }
    requests_.swap(waiting);
}

// Sorting happens here because sampling searches the keys by time and events must fire in order;
// keys changed while the clip plays are not sorted again until its next start. The count rises
// even when the same clip restarts, which is how FireEvents notices it.
void Animator::Start(size_t clipIndex) {
    AnimationClip& clip = clips[clipIndex];
    clip.SortByTime();
    current_ = clipIndex;
    currentName_ = clip.name;
    time_ = 0;
    includeStart_ = true;
    playing_ = true;
    everStarted_ = true;
    ++startCount_;
}

// The clip is identified by name, with the index as a first guess, so it survives clips being
// added, removed or reordered. Of two clips with one name the index keeps the right one as long as
// it still fits. If the name is gone, playback stops.
AnimationClip* Animator::Current() {
    if (current_ < clips.size() && clips[current_].name == currentName_) {
        return &clips[current_];
    }
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name == currentName_) {
            current_ = i;
            return &clips[i];
        }
    }
    playing_ = false;
    return nullptr;
}

bool Animator::FireEvents(const AnimationClip& clip, double from, double to, bool includeFrom) {
    const double length = std::max(0.0f, clip.length);
    // Copied first: an event handler may change this animator's clips.
    std::vector<AnimationClip::Event> due;
    for (const AnimationClip::Event& event : clip.events) {
        const double at = std::clamp(static_cast<double>(event.t), 0.0, length);
        // Leaving out the start keeps an event from firing twice: one at 0.5 fires in the span 0.4
        // to 0.5 and not again in 0.5 to 0.6. Times were clamped above, so a negative one fires at
        // 0.
        if ((includeFrom ? at >= from : at > from) && at <= to) {
            due.push_back(event);
        }
    }
    if (due.empty()) {
        return true;
    }
    // The name is copied for the same reason as the events: `clip` may no longer be valid once a
    // handler has run.
    const std::string clipName = clip.name;
    const uint64_t started = startCount_;
    for (const AnimationClip::Event& event : due) {
        CallEvent(clipName, event);
        if (startCount_ != started) {
            return false;
        }
    }
    return true;
}

void Animator::CallEvent(const std::string& clipName, const AnimationClip::Event& event) {
    // Behaviours added by a handler are not called for this event.
    std::vector<Behaviour*> behaviours;
    for (const auto& component : entity().Components()) {
        if (Behaviour* behaviour = component->AsBehaviour()) {
            behaviours.push_back(behaviour);
        }
    }
    const MethodArg arg = event.Argument();
    if (logEvents) {
        LogEvent(clipName, event, arg);
    }
    bool called = false;
    // The start count is checked only after this call returns, so the remaining behaviours still
    // get the event even if the first one started another clip.
    for (Behaviour* behaviour : behaviours) {
        const MethodFn* method =
            ClassRegistry::Instance().FindMethod(behaviour->TypeName(), event.method);
        if (method) {
            (*method)(*behaviour, arg);
            called = true;
        }
    }
    if (!called) {
        WarnOnce("clip \"" + clipName + "\": no behaviour here has the method \"" + event.method +
                 "\"");
    }
}

void Animator::LogEvent(const std::string& clipName, const AnimationClip::Event& event,
                        const MethodArg& arg) const {
    std::string shown;
    if (auto* text = std::get_if<std::string>(&arg)) {
        shown = "\"" + *text + "\"";
    } else if (auto* number = std::get_if<int>(&arg)) {
        shown = std::to_string(*number);
    } else if (auto* real = std::get_if<float>(&arg)) {
        shown = std::to_string(*real);
    }
    char at[32];
    // This is the time as written in the clip, not the clamped one: an event at 3 in a clip of
    // length 2 fires at 2 but is logged as 3.00.
    std::snprintf(at, sizeof at, "%.2f", static_cast<double>(event.t));
    Log::Info(entity().name + ": event " + event.method + "(" + shown + ") in " + clipName +
              " at " + at + " s");
}

void Animator::ApplyPose(const AnimationClip& clip, float time) {
    // Tracks of one target mostly follow each other: the next one with the same path finds the
    // target the last one found, unless that one changed an active flag (whose hooks may rename
    // or move entities).
    const std::string* lastPath = nullptr;
    Entity* lastTarget = nullptr;
    for (const AnimationClip::Track& track : clip.tracks) {
        const AnimationClip::Property kind = track.Kind();
        const Result<int> values = track.ValueCount(kind);
        if (!values) {
            WarnOnce("clip \"" + clip.name + "\", track \"" + track.target + "\" " +
                     track.property + ": " + values.error().reason);
            // One unplayable track is skipped and the others still play.
            continue;
        }
        const int count = *values;
        Entity* target =
            lastPath && *lastPath == track.target ? lastTarget : FindTarget(track.target);
        lastPath = &track.target;
        lastTarget = target;
        if (!target) {
            WarnOnce("clip \"" + clip.name + "\": no child at \"" + track.target + "\"");
            continue;
        }
        // Four values are enough for the widest property, colour, and ValueCount has capped
        // `count` to that.
        std::array<float, 4> v{};
        track.Sample(time, v.data(), count, kind);
        switch (kind) {
        case AnimationClip::Property::Position: {
            // The present position is read first so that a track with two values keeps z.
            Vec3 position = target->LocalPosition();
            position.x = v[0];
            position.y = v[1];
            if (count > 2) {
                position.z = v[2];
            }
            target->SetLocalPosition(position);
            break;
        }
        case AnimationClip::Property::Scale:
            target->SetLocalScale(count == 1 ? Vec2{v[0], v[0]} : Vec2{v[0], v[1]});
            break;
        case AnimationClip::Property::Rotation:
            target->SetLocalRotation(v[0]);
            break;
        case AnimationClip::Property::Color: {
            ColorTarget* shown = nullptr;
            for (const auto& component : target->Components()) {
                if ((shown = ComponentCast<ColorTarget>(component.get()))) {
                    break;
                }
            }
            if (!shown) {
                WarnOnce("clip \"" + clip.name + "\": \"" + target->name +
                         "\" has nothing that shows a colour");
                break;
            }
            Color color = shown->GetColor();
            color.r = v[0];
            color.g = v[1];
            color.b = v[2];
            if (count > 3) {
                color.a = v[3];
            }
            shown->SetColor(color);
            break;
        }
        case AnimationClip::Property::Active:
            // SetActive is called only on a real change, not on every tick that holds the same
            // value. Any value other than 0 means active.
            if (target->activeSelf() != (v[0] != 0)) {
                target->SetActive(v[0] != 0);
                lastPath = nullptr;
            }
            break;
        case AnimationClip::Property::Unknown:
            break;
        }
    }
}

// Walks down one name at a time, taking the first child with that name. Empty parts are skipped,
// so "" gives the entity itself and "Wing//Tip" is the same as "Wing/Tip". A missing name makes
// `at` null, which ends the walk and is returned.
Entity* Animator::FindTarget(const std::string& path) const {
    Entity* at = &entity();
    size_t begin = 0;
    while (at && begin < path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string_view name(path.data() + begin, end - begin);
        begin = end + 1;
        if (name.empty()) {
            continue;
        }
        Entity* next = nullptr;
        for (EntityId child : at->Children()) {
            Entity* candidate = world().Find(child);
            if (candidate && candidate->name == name) {
                next = candidate;
                break;
            }
        }
        at = next;
    }
    return at;
}

// Poses are written every tick, so a lasting fault would otherwise fill the log. The whole text is
// the key, so a different clip, track or reason still gets its own line.
void Animator::WarnOnce(const std::string& text) {
    if (warned_.insert(text).second) {
        Log::Warning("Animator on \"" + entity().name + "\": " + text);
    }
}

} // namespace engine
