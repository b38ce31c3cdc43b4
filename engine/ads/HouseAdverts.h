#pragma once
// The house adverts the local advertising service shows: adverts for the app's own features.
// The engine has none of its own: the app registers each one by name (before main, see
// HouseAdvertTable) with the app they all advertise, and the service shows them in turn, in the
// order they registered, inside the network's frame that the advert card draws (AdCard).

#include "engine/ads/AdCard.h"

#include <string>
#include <vector>

namespace engine {

class Canvas;

struct HouseAdvert {
    std::string name;
    std::string headline; // the feature, large over its scene
    std::string tagline;  // its one line, beside the app's name
    // Draws the feature's animated scene in the box, `t` seconds into the advert; `k` is the
    // screen's height over 1080, the scale the card is laid out at.
    void (*scene)(Canvas& canvas, const AdCard::Box& box, double t, float k) = nullptr;
};

// The app that every house advert is for.
struct AdvertisedApp {
    std::string name;
    std::string praise; // the line under the tagline on the card
    // Draws the app's icon in a square of `size` pixels at (left, top), its picture lifted by
    // `lift` pixels (the banner's small animation).
    void (*icon)(Canvas& canvas, float left, float top, float size, float lift) = nullptr;
    // The call to play: a picture drawn sliced with borders of that many picture pixels.
    std::string button;
    int buttonBorder = 0;
};

class HouseAdverts {
public:
    // Adds an advert after those registered before it; one of the same name keeps its place
    // and takes the new content.
    static void Register(HouseAdvert advert);
    // The app the adverts are for; before any, an app with no name, icon or button.
    static void Advertise(AdvertisedApp app);

    static int Count();
    // The advert whose turn it is after `shown` adverts: they take turns in registration order.
    // 0 when none is registered.
    static int InTurn(int shown);
    // The advert at `index`, clamped to those registered; nullptr when none is.
    static const HouseAdvert* At(int index);
    static const AdvertisedApp& App();
};

// Registers an app and its adverts, in order, when it is constructed: an app's art holds one at
// namespace scope.
struct HouseAdvertTable {
    HouseAdvertTable(AdvertisedApp app, std::vector<HouseAdvert> adverts) {
        HouseAdverts::Advertise(std::move(app));
        for (HouseAdvert& advert : adverts)
            HouseAdverts::Register(std::move(advert));
    }
};

} // namespace engine
