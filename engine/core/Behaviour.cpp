/*
 * Forwards a behaviour's delayed calls and routines to its world, passing the behaviour itself as
 * the key to find them by. Calls by name take another path: the class registry supplies the
 * function, which runs at once.
 */
#include "engine/core/Behaviour.h"

#include "engine/base/Log.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/World.h"

namespace engine {

void Behaviour::Invoke(const std::string& method, float delay, MethodArg arg) {
    world().ScheduleCall(*this, method, delay, std::move(arg));
}

void Behaviour::CancelInvoke(const std::string& method) {
    world().CancelCalls(*this, &method);
}

void Behaviour::CancelAllInvokes() {
    // Null in place of a name drops the delayed calls of this behaviour whatever their method.
    world().CancelCalls(*this, nullptr);
}

bool Behaviour::IsInvoking(const std::string& method) const {
    return world().HasCall(*this, method);
}

bool Behaviour::CallMethod(std::string_view method, const MethodArg& arg) {
    // The lookup uses the runtime type's own entry, so methods registered under a base class's
    // name are not found.
    const MethodFn* fn = ClassRegistry::Instance().FindMethod(TypeName(), method);
    if (!fn) {
        Log::Warning(std::string("No method \"") + std::string(method) + "\" on " + TypeName());
        return false;
    }
    (*fn)(*this, arg);
    return true;
}

void Behaviour::StartRoutine(Routine routine) {
    world().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopAllRoutines() {
    world().StopRoutines(*this);
}

} // namespace engine
