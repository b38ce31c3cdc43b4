#pragma once
// What a UI control calls: a named operation of a behaviour on a named entity. `component` is
// the behaviour's class name; left empty, every behaviour of the entity that has the operation
// is called.

#include "engine/core/EntityRef.h"
#include "engine/core/Fields.h"

#include <string>

namespace engine {

struct UiAction {
    EntityRef target;
    std::string component;
    std::string method;

    void Fields(FieldVisitor& v) {
        v("target", target);
        v("component", component);
        v("method", method);
    }
    // False (and a log line) when there is nothing to call.
    bool Run() const;
};

} // namespace engine
