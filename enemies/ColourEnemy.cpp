#include "enemies/ColourEnemy.h"

#include "engine/core/ClassRegistry.h"

namespace {

// Every colour's enemy kind, under the class name its row gives, with the methods a delayed call
// or an animation event may name.
const bool kRegistered = [] {
    ForEachColour([](auto row) {
        using Kind = ColourEnemy<decltype(row)::value>;
        engine::Registration<Kind>([](engine::ClassInfo<Kind>& c) {
            c.Method("TakeDamage", &Kind::TakeDamage);
            c.Method("Die", &Kind::Die);
        });
    });
    return true;
}();

} // namespace
