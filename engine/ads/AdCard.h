#pragma once
// The look of the local advertising service, drawn by code like the rest of the game's
// pictures: the full-screen advert card and the banner strip. Both are house adverts for the
// game's own features (the bullet shop, the colours, the extra life, the sprite-pack showcase).
//
// The card fills the screen: an animated scene of the feature, a sponsor badge with the time
// left at the top left, a corner button at the top right (the seconds before a skip is
// allowed, then "Skip"; the seconds left on a video that cannot be skipped; the close button
// at the end), the game's name, the feature's line and a call to play at the bottom, and a
// progress bar along the bottom edge. Everything is laid out in proportion to the screen's
// height, so the boxes that the service tests its input against are the ones drawn.

#include "engine/ads/AdClient.h"

#include <string>

namespace engine {

class Canvas;

// What the card shows at a moment.
struct AdCardView {
    std::string placement;
    double elapsed = 0;
    double length = 0;
    bool skippable = false;
    double skipAfter = 0;
    int feature = 0; // which house advert: 0 to AdCard::kFeatures - 1
};

class AdCard {
public:
    static constexpr int kFeatures = 4;

    struct Box {
        float left = 0, top = 0, width = 0, height = 0;
        bool Contains(float x, float y) const {
            return x >= left && x <= left + width && y >= top && y <= top + height;
        }
    };

    // What the corner button is at the card's moment.
    enum class Corner { SkipCountdown, Skip, Countdown, Close };
    static Corner CornerOf(const AdCardView& view);

    // The corner button on a screen of `width` x `height` pixels.
    static Box CornerButton(int width, int height);
    // The banner strip on such a screen.
    static Box Banner(int width, int height, BannerPosition position);

    static void DrawCard(Canvas& canvas, const AdCardView& view);
    // `clock` (seconds) drives the banner's small animation; `feature` picks its house advert.
    static void DrawBanner(Canvas& canvas, BannerPosition position, int feature, double clock);

    // The feature's headline and its one line, as the card and the banner show them.
    static const char* Headline(int feature);
    static const char* Tagline(int feature);
};

} // namespace engine
