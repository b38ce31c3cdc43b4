#pragma once
// A game behaviour: a component that the world calls. Every hook is optional:
//
//   Created()         when its entity first becomes active in the scene (once)
//   FirstTick()       before its first tick, at the start of the next tick phase
//   Tick(dt)          every frame, dt the scaled frame time
//   FixedTick(dt)     every fixed step, dt the fixed step length
//   TriggerContact(o) when its entity's collider began to touch entity o in a fixed step
//   ApplicationPause(paused)  when the app goes to the background (true: focus lost, minimised
//                     or hidden) or comes back (false)
//   Destroyed()       when its entity is destroyed, at the end of the frame
//
// Only behaviours of entities active in the scene, and enabled, are ticked or told of contacts.
// A behaviour can call its own methods by name later (delayed calls), and run timed routines.

#include "engine/core/Component.h"
#include "engine/core/MethodArg.h"
#include "engine/core/Routine.h"

#include <string>
#include <string_view>

namespace engine {

class Behaviour : public Component {
public:
    Behaviour* AsBehaviour() override { return this; }

    virtual void Created() {}
    virtual void FirstTick() {}
    virtual void Tick(float /*dt*/) {}
    virtual void FixedTick(float /*dt*/) {}
    virtual void TriggerContact(Entity& /*other*/) {}
    virtual void ApplicationPause(bool /*paused*/) {}
    virtual void Destroyed() {}
    // Ask for the memory beyond itself that its next fixed tick or tick reads, so that it
    // arrives while the walk runs the behaviours before this one. The walk calls each twice
    // ahead of the visit: first for what the behaviour's own fields name (its body, a child's
    // picture), then (`near`), when that has come, for what those name in turn (the body's
    // step data). They change nothing.
    virtual void PrefetchFixedTick(bool /*near*/) const {}
    virtual void PrefetchTick(bool /*near*/) const {}

    // Calls the named method after `delay` seconds of game time. A delay of 0 or less runs at
    // the next delayed-call phase, even while the time scale is 0. The method must be listed
    // in the class's registration; an unknown name is logged and ignored.
    void Invoke(const std::string& method, float delay, MethodArg arg = {});
    void CancelInvoke(const std::string& method);
    void CancelAllInvokes();
    bool IsInvoking(const std::string& method) const;

    // Calls a registered method by name at once; false (and a log line) when there is none.
    bool CallMethod(std::string_view method, const MethodArg& arg = {});

    // Starts a routine: it runs to its first wait now.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}

private:
    friend class World;
    bool started_ = false; // FirstTick has run
    bool created_ = false; // Created has run
};

} // namespace engine
