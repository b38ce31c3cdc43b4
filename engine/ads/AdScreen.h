#pragma once
// What an advertising service puts over the game's picture at one moment: the full-screen advert
// card and the banner strip, as plain values. The local service draws what it shows from one
// (AdCard::DrawScreen), and a replay writes one down whenever it changes, as JSON, so a recorded
// run is watched with the adverts its player saw.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace engine {

// Where the banner sits on the screen.
enum class BannerPosition { TopCenter, BottomCenter };

// What the card shows at a moment.
struct AdCardView {
    std::string placement;
    double elapsed = 0;
    double length = 0;
    bool skippable = false;
    double skipAfter = 0;
    int feature = 0;   // which house advert, by its place in HouseAdverts
    bool ring = false; // the focus ring is on the corner button
    bool operator==(const AdCardView&) const = default;
};

// The banner on show, its advert loaded.
struct AdBannerView {
    BannerPosition position = BannerPosition::BottomCenter;
    int feature = 0;
    double clock = 0; // the service's seconds, which drive the banner's small animation
    bool operator==(const AdBannerView&) const = default;
};

struct AdScreen {
    std::optional<AdCardView> card;
    std::optional<AdBannerView> banner;
    bool operator==(const AdScreen&) const = default;

    // Whether the two show the same things, the card's time and the banner's clock apart: those
    // run on by themselves from one frame to the next.
    bool SameShow(const AdScreen& other) const;

    nlohmann::json ToJson() const;
    // Nothing when `json` is not such a screen or holds values out of range.
    static std::optional<AdScreen> FromJson(const nlohmann::json& json);
};

} // namespace engine
