#include "pickups/FollowingShield.h"

#include "engine/core/ClassRegistry.h"

#include <utility>

namespace {

// Every shield kind, under the class name its row gives.
const bool kRegistered = [] {
    []<size_t... K>(std::index_sequence<K...>) {
        (engine::Registration<FollowingShield<K>>(), ...);
    }
    (std::make_index_sequence<kShieldKinds.size()>{});
    return true;
}();

} // namespace
