/*
 * Calls a named method on the target entity's behaviours, checking the class registry first, and
 * logs a warning when nothing could be called.
 */
#include "engine/core/UiAction.h"

#include "engine/base/Log.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Entity.h"

namespace engine {

MethodArg UiAction::Argument() const {
    return ArgumentFromData(intArg, floatArg, textArg);
}

bool UiAction::Run() const {
    Entity* e = target.Get();
    if (!e || e->DestroyPending()) {
        Log::Warning("A button's target for \"" + method + "\" is gone");
        return false;
    }
    bool called = false;
    // The size is read again on each pass, as a called method may change this entity's component
    // list.
    for (size_t i = 0; i < e->Components().size(); ++i) {
        Behaviour* b = e->Components()[i]->AsBehaviour();
        if (!b || (!component.empty() && component != b->TypeName())) {
            continue;
        }
        if (ClassRegistry::Instance().FindMethod(b->TypeName(), method)) {
            b->CallMethod(method, Argument());
            called = true;
            // With a component named, the first match ends the walk, so a second behaviour of that
            // class is not called.
            if (!component.empty()) {
                break;
            }
        }
    }
    if (!called) {
        Log::Warning("No \"" + method + "\" on " + e->name +
                     (component.empty() ? std::string() : " (" + component + ")"));
    }
    return called;
}

} // namespace engine
