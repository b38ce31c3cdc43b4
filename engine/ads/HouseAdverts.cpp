/*
 * Keeps the registered adverts and their app in one process-wide registry, from which callers pick
 * an advert by turn or by index.
 */
#include "engine/ads/HouseAdverts.h"

#include <algorithm>

namespace engine {

namespace {

// Filled before main, read after.
struct Registry {
    std::vector<HouseAdvert> adverts;
    AdvertisedApp app;
};

Registry& TheRegistry() {
    // Built on first use, so tables constructed at namespace scope in other source files can
    // register in whatever order they start.
    static Registry registry;
    return registry;
}

} // namespace

void HouseAdverts::Register(HouseAdvert advert) {
    for (HouseAdvert& known : TheRegistry().adverts) {
        if (known.name == advert.name) {
            known = std::move(advert);
            return;
        }
    }
    TheRegistry().adverts.push_back(std::move(advert));
}

void HouseAdverts::Advertise(AdvertisedApp app) {
    TheRegistry().app = std::move(app);
}

int HouseAdverts::Count() {
    return static_cast<int>(TheRegistry().adverts.size());
}

// With 3 adverts, 4 shows give index 1.
int HouseAdverts::InTurn(int shown) {
    return Count() > 0 ? shown % Count() : 0;
}

const HouseAdvert* HouseAdverts::At(int index) {
    const auto& adverts = TheRegistry().adverts;
    // Clamping needs at least one advert, as the upper bound would otherwise be -1.
    if (adverts.empty()) return nullptr;
    return &adverts[static_cast<size_t>(std::clamp(index, 0, Count() - 1))];
}

const AdvertisedApp& HouseAdverts::App() {
    return TheRegistry().app;
}

} // namespace engine
