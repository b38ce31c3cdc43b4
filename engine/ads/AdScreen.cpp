/*
 * Converts what the adverts show to JSON and back, and compares two such screens while ignoring
 * running time. ToJson writes both keys every time, with null for whatever is not on show, and
 * FromJson demands both, so a missing key counts as damage and not as an empty screen. Reading is
 * all or nothing: the helpers check type and range value by value, and the first bad one gives
 * nullopt for the whole screen.
 */
#include "engine/ads/AdScreen.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

namespace {

using nlohmann::json;

// A card longer than an hour, or a service clock past a year, is no advert this game showed.
constexpr double kLongestCard = 3600;
constexpr double kLatestClock = 366.0 * 24 * 3600;
constexpr int kMostFeatures = 1 << 16;
constexpr size_t kLongestPlacement = 256;

const char* PositionName(BannerPosition position) {
    return position == BannerPosition::TopCenter ? "top" : "bottom";
}

// Takes whole or fractional numbers from 0 to `most`, both ends included. `out` is written before
// the range check, so after false it may hold the refused value and the caller must drop it.
bool Seconds(const json& object, const char* key, double most, double* out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        return false;
    }
    *out = it->get<double>();
    return std::isfinite(*out) && *out >= 0 && *out <= most;
}

bool Feature(const json& object, int* out) {
    const auto it = object.find("feature");
    if (it == object.end() || !it->is_number_integer()) {
        return false;
    }
    // Read at 64 bits and range-checked there: 4294967301 would narrow to 5 in a 32-bit int and
    // pass for a real feature. The last value accepted is 65535.
    const auto value = it->get<int64_t>();
    *out = static_cast<int>(value);
    return value >= 0 && value < kMostFeatures;
}

bool Flag(const json& object, const char* key, bool* out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) {
        return false;
    }
    *out = it->get<bool>();
    return true;
}

} // namespace

// The lambdas take their views by value, so zeroing the time touches copies only. Cards at 3.0 and
// 3.5 seconds compare equal, while a moved focus ring or a card present on one side only does not.
bool AdScreen::SameShow(const AdScreen& other) const {
    auto card = [](std::optional<AdCardView> view) {
        if (view) view->elapsed = 0;
        return view;
    };
    auto banner = [](std::optional<AdBannerView> view) {
        if (view) view->clock = 0;
        return view;
    };
    return card(this->card) == card(other.card) && banner(this->banner) == banner(other.banner);
}

json AdScreen::ToJson() const {
    json out = {{"card", nullptr}, {"banner", nullptr}};
    if (card) {
        out["card"] = {{"placement", card->placement},
                       {"elapsed", card->elapsed},
                       {"length", card->length},
                       {"skippable", card->skippable},
                       {"skipAfter", card->skipAfter},
                       {"feature", card->feature},
                       {"ring", card->ring}};
    }
    if (banner) {
        out["banner"] = {{"position", PositionName(banner->position)},
                         {"feature", banner->feature},
                         {"clock", banner->clock}};
    }
    return out;
}

std::optional<AdScreen> AdScreen::FromJson(const json& in) {
    // Both keys must exist before the lookups below, since operator[] on a const json object may
    // not be given a missing key.
    if (!in.is_object() || !in.contains("card") || !in.contains("banner")) {
        return std::nullopt;
    }
    AdScreen screen;
    if (const json& c = in["card"]; !c.is_null()) {
        AdCardView view;
        // The order of tests matters: get_ref throws on a value that is not a string, so the type
        // is settled first. Elapsed and length are each held to an hour but not compared with each
        // other.
        if (!c.is_object() || !c.contains("placement") || !c["placement"].is_string() ||
            c["placement"].get_ref<const std::string&>().size() > kLongestPlacement ||
            !Seconds(c, "elapsed", kLongestCard, &view.elapsed) ||
            !Seconds(c, "length", kLongestCard, &view.length) ||
            !Seconds(c, "skipAfter", kLongestCard, &view.skipAfter) ||
            !Flag(c, "skippable", &view.skippable) || !Flag(c, "ring", &view.ring) ||
            !Feature(c, &view.feature)) {
            return std::nullopt;
        }
        view.placement = c["placement"].get<std::string>();
        screen.card = std::move(view);
    }
    if (const json& b = in["banner"]; !b.is_null()) {
        AdBannerView view;
        if (!b.is_object() || !b.contains("position") || !b["position"].is_string() ||
            !Feature(b, &view.feature) || !Seconds(b, "clock", kLatestClock, &view.clock)) {
            return std::nullopt;
        }
        const std::string& position = b["position"].get_ref<const std::string&>();
        // Matched against PositionName, so reading and writing share one spelling. An unknown word
        // is refused here, or the choice below would turn it into the bottom position.
        if (position != PositionName(BannerPosition::TopCenter) &&
            position != PositionName(BannerPosition::BottomCenter)) {
            return std::nullopt;
        }
        view.position = position == PositionName(BannerPosition::TopCenter)
                            ? BannerPosition::TopCenter
                            : BannerPosition::BottomCenter;
        screen.banner = view;
    }
    return screen;
}

} // namespace engine
