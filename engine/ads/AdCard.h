#pragma once
// The look of the local advertising service, drawn by code: the full-screen advert card and the
// banner strip, the network's frame round the house adverts the app registers (HouseAdverts).
//
// The card fills the screen: the advert's animated scene under its headline, a sponsor badge
// with the time left at the top left, a corner button at the top right (the seconds before a
// skip is allowed, then "Skip"; the seconds left on a video that cannot be skipped; the close
// button at the end), the app's icon, name, the advert's line and a call to play at the bottom,
// and a progress bar along the bottom edge. Everything is laid out in proportion to the screen's
// height, so the boxes that the service tests its input against are the ones drawn.

#include "engine/ads/AdScreen.h"

#include <string>

namespace engine {

class Canvas;

class AdCard {
public:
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

    // The banner, then the card with its focus ring, as the screen has them.
    static void DrawScreen(Canvas& canvas, const AdScreen& screen);
    static void DrawCard(Canvas& canvas, const AdCardView& view);
    // `clock` (seconds) drives the banner's small animation; `feature` picks its house advert.
    static void DrawBanner(Canvas& canvas, BannerPosition position, int feature, double clock);
};

} // namespace engine
