#pragma once
// What a UI control calls: a named operation of a behaviour on a named entity. `component` is
// the behaviour's class name; left empty, every behaviour of the entity that has the operation
// is called. An operation that takes an argument gets it from `int`, `float` or `text`, read
// as an animation event reads its own (a non-empty text wins, then a non-zero real, then a
// non-zero integer; none of them is no argument):
//
//     {"target": "Ship7 Frame", "method": "SetAnimationTrigger", "text": "Salute"}

#include "engine/core/EntityRef.h"
#include "engine/core/Fields.h"
#include "engine/core/MethodArg.h"

#include <cstdint>

#include <string>

namespace engine {

struct UiAction {
    EntityRef target;
    std::string component;
    std::string method;
    int32_t intArg = 0;
    float floatArg = 0;
    std::string textArg{};

    void Fields(FieldVisitor& v) {
        v("target", target);
        v("component", component);
        v("method", method);
        v("int", intArg);
        v("float", floatArg);
        v("text", textArg);
    }
    MethodArg Argument() const;
    // False (and a log line) when there is nothing to call.
    bool Run() const;
};

} // namespace engine
