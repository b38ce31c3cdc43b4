#include "gameplay/ColourBullet.h"

#include "engine/core/ClassRegistry.h"

namespace {

// Every colour's bullet, under the class name its row gives.
const bool kRegistered = [] {
    ForEachColour([](auto row) { engine::Registration<ColourBullet<decltype(row)::value>>(); });
    return true;
}();

} // namespace
