#include "feedback/DriftingPopup.h"

#include "engine/core/ClassRegistry.h"

#include <utility>

namespace {

// Every popup kind, under the class name its row gives, with its sorting-order counter.
const bool kRegistered = [] {
    [&]<size_t... K>(std::index_sequence<K...>) {
        (engine::Registration<DriftingPopup<K>>([](engine::ClassInfo<DriftingPopup<K>>& c) {
             c.Static("sortingOrder", DriftingPopup<K>::sortingOrder);
         }),
         ...);
    }
    (std::make_index_sequence<kPopupKinds.size()>{});
    return true;
}();

} // namespace
