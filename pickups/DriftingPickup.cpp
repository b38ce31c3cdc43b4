#include "pickups/DriftingPickup.h"

#include "engine/core/ClassRegistry.h"

#include <utility>

namespace {

// Every pickup kind, under the class name its row gives.
const bool kRegistered = [] {
    []<size_t... K>(std::index_sequence<K...>) {
        (engine::Registration<DriftingPickup<K>>(), ...);
    }
    (std::make_index_sequence<kPickupKinds.size()>{});
    return true;
}();

} // namespace
